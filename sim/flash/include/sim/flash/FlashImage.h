// The flash array's contents: bytes in memory, or a file of the handheld
// mapped into memory so what is programmed outlives the process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace hdk::sim {

class FlashImage {
 public:
  // An erased array of `size` bytes in memory.
  explicit FlashImage(uint32_t size);
  // The file at `path`, made `size` bytes long (a new file, or a longer one,
  // reads erased where it had no bytes). Check ok().
  FlashImage(const std::filesystem::path& path, uint32_t size);
  ~FlashImage();
  FlashImage(const FlashImage&) = delete;
  FlashImage& operator=(const FlashImage&) = delete;

  bool ok() const { return bytes_ != nullptr; }
  uint32_t size() const { return size_; }
  uint8_t* data() { return bytes_; }
  const uint8_t* data() const { return bytes_; }

  uint16_t word(uint32_t byteOffset) const { return uint16_t(bytes_[byteOffset] | bytes_[byteOffset + 1] << 8); }
  void setWord(uint32_t byteOffset, uint16_t value) {
    bytes_[byteOffset] = uint8_t(value);
    bytes_[byteOffset + 1] = uint8_t(value >> 8);
  }

 private:
  uint32_t size_ = 0;
  uint8_t* bytes_ = nullptr;
  std::vector<uint8_t> memory_;
  bool mapped_ = false;
};

}  // namespace hdk::sim
