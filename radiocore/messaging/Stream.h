// A byte stream over 32-bit positions, as the record database reads and
// writes it.
#pragma once

#include <cstdint>

#include "DbStatus.h"
#include "win32/types.h"

namespace RecordDb {

class Stream {
 public:
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  virtual ~Stream() = default;

  virtual DbStatus close() { return DbStatus(); }
  virtual DbStatus open(const WCHAR* path) = 0;
  // Removes the bytes from `to` up to `from`; later bytes move down.
  virtual DbStatus cut(uint32_t to, uint32_t from) = 0;
  virtual DbStatus truncate(uint32_t position) = 0;
  virtual DbStatus isEof(bool& eof) = 0;
  // Fewer bytes than asked give cDbEndOfStream, with the position back where
  // the call began.
  virtual DbStatus read(void* buffer, uint32_t count) = 0;
  DbStatus readByte(void* buffer) { return read(buffer, 1); }
  virtual DbStatus write(const void* buffer, uint32_t count) = 0;
  DbStatus writeByte(const void* buffer) { return write(buffer, 1); }
  virtual DbStatus getBeginPosition(uint32_t& position) = 0;
  virtual DbStatus getSize(uint32_t& size) = 0;
  virtual DbStatus getPosition(uint32_t& position) = 0;
  virtual DbStatus seekToBegin() = 0;
  virtual DbStatus seekToEnd() = 0;
  virtual DbStatus seek(uint32_t position) = 0;

  // The bytes from the position to the end; 0 when either is unknown.
  uint32_t bytesLeft();
  // All the stream's bytes when it holds them in memory (valid until the
  // next write or cut), so that a reader may walk them without a call per
  // word; null otherwise.
  virtual const uint8_t* contents(uint32_t& size) {
    size = 0;
    return nullptr;
  }
};

// Something that reads and writes itself on a stream.
class Streamable {
 public:
  virtual DbStatus read(Stream& stream) = 0;
  virtual DbStatus write(Stream& stream) const = 0;

 protected:
  ~Streamable() = default;
};

}  // namespace RecordDb
