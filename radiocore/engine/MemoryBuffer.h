// Owner of one block from the process heap, reporting through GSM::Result.
#pragma once

#include "Result.h"

class MemoryBuffer {
 public:
  MemoryBuffer() = default;
  MemoryBuffer(const MemoryBuffer&) = delete;
  MemoryBuffer& operator=(const MemoryBuffer&) = delete;
  ~MemoryBuffer();

  // A new block replaces the old one; when none can be had the old block
  // stays and the result is "Cannot allocate memory" / "Not enough memory".
  GSM::Result allocate(size_t size);
  void* getData() const { return data_; }

 private:
  void* data_ = nullptr;
};
