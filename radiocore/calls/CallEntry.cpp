/*
 * Copies a call-table place by cloning its call object, so that each copy can delete its own, and
 * compares places by fields and phone number.
 */
#include "CallEntry.h"

CallEntry& CallEntry::operator=(const CallEntry& other) {
  if (this == &other) return *this;
  index = other.index;
  state = other.state;
  mode = other.mode;
  mobileTerminated = other.mobileTerminated;
  unlisted = other.unlisted;
  // The clone is made before the old call is deleted, so if the allocation throws, this entry
  // still owns a valid call. The clone keeps the identifier.
  CallImpl* copy = other.call != nullptr ? new CallImpl(*other.call) : nullptr;
  delete call;
  call = copy;
  return *this;
}

bool CallEntry::operator==(const CallEntry& other) const {
  if (!sameFields(other)) return false;
  if ((call == nullptr) != (other.call == nullptr)) return false;
  if (call == nullptr) return true;
  return call->contact().sameNumber(other.call->contact());
}

GSM::Call::State callStateOf(int tableState) {
  switch (tableState) {
    case CallEntry::cActive: return GSM::Call::cActive;
    case CallEntry::cHeld: return GSM::Call::cHeld;
    case CallEntry::cDialling:
    case CallEntry::cAlerting: return GSM::Call::cOutgoing;
    case CallEntry::cIncoming: return GSM::Call::cIncoming;
    case CallEntry::cWaiting: return GSM::Call::cWaiting;
    default: return GSM::Call::cNoCall;
  }
}
