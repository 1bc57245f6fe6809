#include "MemoryBuffer.h"

#include <cstdlib>

#include "ResultCodes.h"

MemoryBuffer::~MemoryBuffer() { std::free(data_); }

GSM::Result MemoryBuffer::allocate(size_t size) {
  GSM::Result result(ResultCodes::kCannotAllocateMemory);
  // A zero-size request still gets a block of its own, so getData is never
  // mistaken for "nothing allocated".
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) return result(ResultCodes::kNotEnoughMemory, GSM::Result::cStringId);
  std::free(data_);
  data_ = block;
  return result;
}
