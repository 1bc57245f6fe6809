// A carried file held in memory, as a test hands the engine a file of the
// program (Flasher.dll, the flasher, images).
#pragma once

#include <cstdint>
#include <vector>

#include "DataSource.h"

namespace desktop::testing {

class BytesSource final : public CDataSource {
 public:
  explicit BytesSource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  const BYTE* GetData(DWORD* count, long) override {
    *count = DWORD(bytes_.size() - at_);
    const BYTE* p = bytes_.data() + at_;
    at_ = bytes_.size();
    return p;
  }
  bool GetSize(DWORD* size) override {
    *size = DWORD(bytes_.size());
    return true;
  }
  void Rewind() override { at_ = 0; }

 private:
  std::vector<uint8_t> bytes_;
  size_t at_ = 0;
};

}  // namespace desktop::testing
