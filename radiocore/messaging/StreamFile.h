// The record database's stream over one file, opened shared and
// write-through, so that every write is on the storage when it returns.
//
// The position is kept here, and every read is served from a copy of the
// file's bytes taken at open, which every write, truncation and cut through
// this stream keeps true. Like the table's indexes, this assumes that the
// file changes only through this stream while it is open.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Stream.h"

namespace RecordDb {

// Leaves the bytes a vector grows by unset: the file's bytes are read over
// them at once, and a gap a write leaves past the end is cleared by hand.
// Clearing megabytes only to overwrite them was most of a table's open.
template <typename T>
struct UnsetBytesAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnsetBytesAllocator<U>;
  };
  UnsetBytesAllocator() = default;
  template <typename U>
  UnsetBytesAllocator(const UnsetBytesAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using StoredBytes = std::vector<uint8_t, UnsetBytesAllocator<uint8_t>>;

class StreamFile : public Stream {
 public:
  StreamFile() = default;
  ~StreamFile() override;

  DbStatus close() override;
  // Creates the file when missing. A failure keeps the file open before.
  DbStatus open(const WCHAR* path) override;
  DbStatus cut(uint32_t to, uint32_t from) override;
  DbStatus truncate(uint32_t position) override;
  DbStatus isEof(bool& eof) override;
  DbStatus read(void* buffer, uint32_t count) override;
  const uint8_t* contents(uint32_t& size) override {
    size = static_cast<uint32_t>(bytes_.size());
    return bytes_.data();
  }
  DbStatus write(const void* buffer, uint32_t count) override;
  DbStatus getBeginPosition(uint32_t& position) override;
  DbStatus getSize(uint32_t& size) override;
  DbStatus getPosition(uint32_t& position) override;
  DbStatus seekToBegin() override { return seek(0); }
  DbStatus seekToEnd() override;
  DbStatus seek(uint32_t position) override;

  bool isOpen() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  uint32_t position_ = 0;
  // The file's bytes; its size is the file's size.
  StoredBytes bytes_;
};

}  // namespace RecordDb
