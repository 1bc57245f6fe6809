// One place of the call table: the modem's view of a call (its "+CLCC" index,
// state, mode and direction) and the call object the library keeps for it.
// Copying an entry copies its call object.
#pragma once

#include <cstdint>

#include "CallImpl.h"

struct CallEntry {
  // "+CLCC" <stat> values.
  enum State : int32_t { cActive = 0, cHeld = 1, cDialling = 2, cAlerting = 3, cIncoming = 4, cWaiting = 5 };

  CallEntry() = default;
  CallEntry(const CallEntry& other) { *this = other; }
  CallEntry& operator=(const CallEntry& other);
  ~CallEntry() { delete call; }

  // Index, state, mode and direction equal, and both without a call object
  // or both with one whose contacts are equal.
  bool operator==(const CallEntry& other) const;
  bool sameFields(const CallEntry& other) const {
    return index == other.index && state == other.state && mode == other.mode &&
           mobileTerminated == other.mobileTerminated;
  }
  // Hands the call object to the caller.
  CallImpl* detach() {
    CallImpl* taken = call;
    call = nullptr;
    return taken;
  }

  int16_t index = 0;  // 1 to 7; 0 = empty place
  int32_t state = cActive;
  int32_t mode = 1;
  bool mobileTerminated = false;
  // Dialled, not yet connected, and missing from the modem's last list: its
  // final report may still be on its way (see PhoneImpl::endUnlisted).
  bool unlisted = false;
  CallImpl* call = nullptr;  // owned
};

// A table state as the state of its call: active, held, outgoing (dialling
// or alerting), incoming, waiting; no call for anything else.
GSM::Call::State callStateOf(int tableState);
