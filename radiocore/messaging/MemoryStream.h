// A stream over bytes in memory: a record is put together here and then goes
// to its file in one write.
#pragma once

#include <cstdint>
#include <vector>

#include "Stream.h"

namespace RecordDb {

class MemoryStream : public Stream {
 public:
  DbStatus open(const WCHAR*) override { return DbStatus(cDbUnspecified); }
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
  DbStatus seekToEnd() override { return seek(static_cast<uint32_t>(bytes_.size())); }
  DbStatus seek(uint32_t position) override;

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t position_ = 0;
};

}  // namespace RecordDb
