/*
 * Backs the array with either a vector filled with 0xFF or a shared file mapping, both reached
 * through one raw pointer. When opening, sizing or mapping the file fails, that pointer stays null
 * and ok() reports false.
 */
#include "sim/flash/FlashImage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace hdk::sim {

FlashImage::FlashImage(uint32_t size) : size_(size), memory_(size, 0xFF) { bytes_ = memory_.data(); }

FlashImage::FlashImage(const std::filesystem::path& path, uint32_t size) : size_(size) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) != 0 || (uint64_t(st.st_size) < size && ftruncate(fd, size) != 0)) {
    close(fd);
    return;
  }
  void* at = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping outlives the descriptor, so closing it here is enough on success and failure
  // alike.
  close(fd);
  if (at == MAP_FAILED) return;
  bytes_ = static_cast<uint8_t*>(at);
  mapped_ = true;
  // A file shorter than the array had nothing programmed past its end.
  if (uint64_t(st.st_size) < size) std::memset(bytes_ + st.st_size, 0xFF, size - size_t(st.st_size));
}

FlashImage::~FlashImage() {
  if (mapped_) munmap(bytes_, size_);
}

}  // namespace hdk::sim
