// The clients' slots: one named mutex for each attached client, owned by the
// thread that attached it. A client process that dies without detaching
// leaves its slot abandoned; whoever takes the abandoned slot first gives
// the dead client's place in the block's client count back, so that later
// callbacks do not wait for an acknowledgement that never comes.
#pragma once

#include <array>

#include "win32/kernel.h"

namespace ipc {

inline constexpr int kClientSlots = 16;

// A client's own slot, held while it is attached.
class ClientSlot {
 public:
  ClientSlot() = default;
  ~ClientSlot();
  ClientSlot(const ClientSlot&) = delete;
  ClientSlot& operator=(const ClientSlot&) = delete;

  // Takes a free slot; a slot a dead client left is taken too, and its count
  // given back to `clientCount`. Holds none when every slot is taken.
  void claim(volatile LONG* clientCount);
  // Lets the slot go. False when it is held by another thread of this
  // process (it is given back when that thread ends): the caller must not
  // give its count back itself then.
  bool release();

 private:
  HANDLE mutex_ = nullptr;
  int index_ = -1;
};

// The server's hold on every slot, so that a slot stays known after its only
// client died.
class ClientSlotWatch {
 public:
  ClientSlotWatch();
  ~ClientSlotWatch();
  ClientSlotWatch(const ClientSlotWatch&) = delete;
  ClientSlotWatch& operator=(const ClientSlotWatch&) = delete;

  // Gives back the count of every client that died holding its slot.
  void reap(volatile LONG* clientCount);

 private:
  std::array<HANDLE, kClientSlots> slots_ = {};
};

}  // namespace ipc
