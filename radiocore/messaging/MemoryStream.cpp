/*
 * Implements the Stream interface over a growing byte vector with one position shared by reads and
 * writes. The position may lie past the end: reads then fail, and a write fills the gap with
 * zeros.
 */
#include "MemoryStream.h"

#include <cstring>
#include <exception>

namespace RecordDb {

// Removes the bytes from `to` up to but not including `from`: cut(2, 5) on 8 bytes leaves 5. The
// position is not moved.
DbStatus MemoryStream::cut(uint32_t to, uint32_t from) {
  if (to > from || from > bytes_.size()) return DbStatus(cDbOutOfRange);
  bytes_.erase(bytes_.begin() + to, bytes_.begin() + from);
  return DbStatus();
}

DbStatus MemoryStream::truncate(uint32_t position) {
  try {
    bytes_.resize(position);
  } catch (const std::exception&) {
    return DbStatus(cDbOutOfMemory);
  }
  position_ = position;
  return DbStatus();
}

DbStatus MemoryStream::isEof(bool& eof) {
  eof = position_ >= bytes_.size();
  return DbStatus();
}

DbStatus MemoryStream::read(void* buffer, uint32_t count) {
  // The first test keeps the subtraction from wrapping. A read that cannot be met in full copies
  // nothing.
  if (position_ > bytes_.size() || count > bytes_.size() - position_) return DbStatus(cDbEndOfStream);
  if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  return DbStatus();
}

DbStatus MemoryStream::write(const void* buffer, uint32_t count) {
  // Added in 64 bits, so that an end beyond 32 bits is refused instead of wrapping.
  const uint64_t end = uint64_t{position_} + count;
  if (end > 0xFFFFFFFFu) return DbStatus(cDbOutOfRange);
  try {
    if (end > bytes_.size()) bytes_.resize(end);
  } catch (const std::exception&) {
    return DbStatus(cDbOutOfMemory);
  }
  if (count > 0) std::memcpy(bytes_.data() + position_, buffer, count);
  position_ = static_cast<uint32_t>(end);
  return DbStatus();
}

DbStatus MemoryStream::getBeginPosition(uint32_t& position) {
  position = 0;
  return DbStatus();
}

DbStatus MemoryStream::getSize(uint32_t& size) {
  size = static_cast<uint32_t>(bytes_.size());
  return DbStatus();
}

DbStatus MemoryStream::getPosition(uint32_t& position) {
  position = position_;
  return DbStatus();
}

DbStatus MemoryStream::seek(uint32_t position) {
  position_ = position;
  return DbStatus();
}

}  // namespace RecordDb
