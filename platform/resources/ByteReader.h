// Reads the little-endian fields of a resource's byte form, never past its
// end: each read answers false when the bytes run out.
#pragma once

#include <span>
#include <string>

#include "ByteOrder.h"

namespace hdk::resources {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool u16(uint16_t& v) {
    if (!has(2)) return false;
    v = readLe16(bytes_.data() + pos_);
    pos_ += 2;
    return true;
  }
  bool i16(int16_t& v) {
    uint16_t raw = 0;
    if (!u16(raw)) return false;
    v = static_cast<int16_t>(raw);
    return true;
  }
  bool u32(uint32_t& v) {
    if (!has(4)) return false;
    v = readLe32(bytes_.data() + pos_);
    pos_ += 4;
    return true;
  }
  // A u16 count of UTF-16 code units, then the units.
  bool text(std::u16string& out) {
    uint16_t count = 0;
    if (!u16(count) || !has(size_t{count} * 2)) return false;
    out.clear();
    for (uint16_t i = 0; i < count; ++i) {
      out.push_back(static_cast<char16_t>(readLe16(bytes_.data() + pos_)));
      pos_ += 2;
    }
    return true;
  }
  bool atEnd() const { return pos_ == bytes_.size(); }

 private:
  bool has(size_t n) const { return bytes_.size() - pos_ >= n; }
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

}  // namespace hdk::resources
