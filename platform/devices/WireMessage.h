// The byte form of requests and answers between a client process and the
// device-manager host: a 32-bit length, then little-endian fields. The reader
// checks every field against what is left, so a malformed message from another
// local process is refused rather than read past its end.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace hdk::devices {

enum class WireOp : uint32_t { Open = 1, Read = 2, Write = 3, IoControl = 4, Close = 5, Seek = 6, Power = 7,
                               Deactivate = 8, Volume = 9 };

// The calls on a mounted volume (WireOp::Volume), each naming the volume by
// its folder; hdk::files::Volume's members in this order.
enum class VolumeOp : uint32_t { Stat = 1, List, Open, Read, Write, Size, Truncate, Flush, Times, SetTimes, Close,
                                 Remove, Rename, MakeFolder, RemoveFolder, SetAttributes };

// Largest body either side accepts; transfers above it are refused with 87.
inline constexpr uint32_t kMaxWireBody = 1u << 20;
inline constexpr uint32_t kMaxTransfer = kMaxWireBody - 64;

class WireWriter {
 public:
  WireWriter& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  WireWriter& u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  WireWriter& blob(const void* data, uint32_t size) {
    u32(size);
    auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
    return *this;
  }
  WireWriter& text(const std::u16string& s) {
    u32(static_cast<uint32_t>(s.size()));
    for (char16_t c : s) {
      bytes_.push_back(static_cast<uint8_t>(c & 0xFF));
      bytes_.push_back(static_cast<uint8_t>(c >> 8));
    }
    return *this;
  }
  // The framed message: body length first.
  std::vector<uint8_t> framed() const {
    std::vector<uint8_t> out(4);
    uint32_t n = static_cast<uint32_t>(bytes_.size());
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(n >> (8 * i));
    out.insert(out.end(), bytes_.begin(), bytes_.end());
    return out;
  }

 private:
  std::vector<uint8_t> bytes_;
};

class WireReader {
 public:
  explicit WireReader(const std::vector<uint8_t>& body) : data_(body) {}
  std::optional<uint32_t> u32() {
    if (data_.size() - at_ < 4) return std::nullopt;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[at_ + i]) << (8 * i);
    at_ += 4;
    return v;
  }
  std::optional<uint64_t> u64() {
    if (data_.size() - at_ < 8) return std::nullopt;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(data_[at_ + i]) << (8 * i);
    at_ += 8;
    return v;
  }
  std::optional<std::vector<uint8_t>> blob() {
    auto n = u32();
    if (!n || data_.size() - at_ < *n) return std::nullopt;
    std::vector<uint8_t> out(data_.begin() + static_cast<long>(at_), data_.begin() + static_cast<long>(at_ + *n));
    at_ += *n;
    return out;
  }
  std::optional<std::u16string> text(uint32_t maxChars) {
    auto n = u32();
    if (!n || *n > maxChars || (data_.size() - at_) / 2 < *n) return std::nullopt;
    std::u16string s;
    for (uint32_t i = 0; i < *n; ++i, at_ += 2)
      s += static_cast<char16_t>(data_[at_] | (data_[at_ + 1] << 8));
    return s;
  }
  bool atEnd() const { return at_ == data_.size(); }

 private:
  const std::vector<uint8_t>& data_;
  size_t at_ = 0;
};

// Whole-message socket I/O; false when the peer is gone or the length is absurd.
bool sendMessage(int fd, const WireWriter& message);
bool receiveMessage(int fd, std::vector<uint8_t>& body);

}  // namespace hdk::devices
