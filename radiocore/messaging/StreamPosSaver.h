// Notes a stream's position while a value is read or written; a guard that
// ends without commit checks that the stream can still report a position.
// It never moves the stream: every table operation seeks before it starts.
#pragma once

#include <cstdint>

#include "Stream.h"

namespace RecordDb {

class StreamPosSaver {
 public:
  explicit StreamPosSaver(Stream& stream);
  StreamPosSaver(const StreamPosSaver&) = delete;
  StreamPosSaver& operator=(const StreamPosSaver&) = delete;
  ~StreamPosSaver();

  void commit() { active_ = false; }

 private:
  Stream& stream_;
  uint32_t position_ = 0;
  bool active_ = false;
};

}  // namespace RecordDb
