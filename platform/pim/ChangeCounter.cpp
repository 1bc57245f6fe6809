#include "ChangeCounter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace hdk::pim {

static_assert(std::atomic<uint64_t>::is_always_lock_free, "the counter is shared between processes");

bool ChangeCounter::open(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // A new file is zero-filled to the counter's size; an existing one keeps its value.
  if (ftruncate(fd, sizeof(uint64_t)) != 0) {
    ::close(fd);
    return false;
  }
  void* mapped = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (mapped == MAP_FAILED) return false;
  value_ = static_cast<std::atomic<uint64_t>*>(mapped);
  return true;
}

ChangeCounter::~ChangeCounter() {
  if (value_ != nullptr) munmap(value_, sizeof(uint64_t));
}

}  // namespace hdk::pim
