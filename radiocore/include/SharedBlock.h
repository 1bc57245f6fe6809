// The named 2064-byte block of shared memory, mapped into this process. A
// counted (client) block only opens a block that a server created, and counts
// itself in the block's client count while it is mapped, holding a client
// slot so that its count is given back should its process die.
#pragma once

#include <cstdint>

#include "ClientSlots.h"
#include "win32/kernel.h"

class SharedBlock {
 public:
  explicit SharedBlock(bool counted);
  ~SharedBlock();
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;

  // 0, or 4, 5, 8 (ipc::IpcStatus).
  int32_t status() const { return status_; }
  uint8_t* bytes() const { return block_; }
  // A 32-bit word of the block for interlocked use.
  volatile LONG* word(uint32_t offset) const { return reinterpret_cast<volatile LONG*>(block_ + offset); }
  uint32_t load(uint32_t offset) const;
  void store(uint32_t offset, uint32_t value) const;

 private:
  bool counted_;
  ipc::ClientSlot slot_;
  HANDLE mapping_ = nullptr;
  int32_t status_ = 0;
  uint8_t* block_ = nullptr;
};
