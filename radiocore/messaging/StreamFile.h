// The record database's stream over one file, opened shared and
// write-through, so that every write is on the storage when it returns.
//
// The position and the size are kept here, and reads are served from a
// buffer of the file's bytes that every write, truncation and cut through
// this stream keeps true. Like the table's indexes, this assumes that the
// file changes only through this stream while it is open.
#pragma once

#include <cstdint>
#include <memory>

#include "Stream.h"

namespace RecordDb {

class StreamFile : public Stream {
 public:
  // Without memory for all the bytes after a cut, cut moves them down
  // through a buffer of this size.
  static constexpr uint32_t kCutBlock = 512;
  static constexpr uint32_t kReadBuffer = 16384;

  StreamFile() = default;
  ~StreamFile() override;

  DbStatus close() override;
  // Creates the file when missing. A failure keeps the file open before.
  DbStatus open(const WCHAR* path) override;
  DbStatus cut(uint32_t to, uint32_t from) override;
  DbStatus truncate(uint32_t position) override;
  DbStatus isEof(bool& eof) override;
  DbStatus read(void* buffer, uint32_t count) override;
  DbStatus write(const void* buffer, uint32_t count) override;
  DbStatus getBeginPosition(uint32_t& position) override;
  DbStatus getSize(uint32_t& size) override;
  DbStatus getPosition(uint32_t& position) override;
  DbStatus seekToBegin() override { return seek(0); }
  DbStatus seekToEnd() override;
  DbStatus seek(uint32_t position) override;

  bool isOpen() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  // Up to `count` bytes at the position, fewer at the end of the file; the
  // position does not move.
  DbStatus readAt(uint32_t position, uint8_t* buffer, uint32_t count, uint32_t& got);
  DbStatus fill(uint32_t position);
  // Sets `done` when it could take the whole tail into memory.
  DbStatus cutInOneWrite(uint32_t to, uint32_t from, bool& done);

  HANDLE file_ = INVALID_HANDLE_VALUE;
  uint32_t position_ = 0;
  uint32_t size_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
  uint32_t bufferStart_ = 0;
  uint32_t bufferLength_ = 0;
};

}  // namespace RecordDb
