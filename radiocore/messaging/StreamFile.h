// The record database's stream over one file, opened shared and
// write-through, so that every write is on the storage when it returns.
#pragma once

#include "Stream.h"

namespace RecordDb {

class StreamFile : public Stream {
 public:
  // Without memory for all the bytes after a cut, cut moves them down
  // through a buffer of this size.
  static constexpr uint32_t kCutBlock = 512;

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
  DbStatus moveBack(uint32_t count);
  // Sets `done` when it could take the whole tail into memory.
  DbStatus cutInOneWrite(uint32_t to, uint32_t from, bool& done);

  HANDLE file_ = INVALID_HANDLE_VALUE;
};

}  // namespace RecordDb
