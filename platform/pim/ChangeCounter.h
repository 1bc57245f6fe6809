// A 64-bit counter in a small file of the handheld, mapped into every process
// that opens it: a writer moves it on after each commit, and a reader that
// sees a new value knows its copy of the data is old. Cheaper to ask than the
// database itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>

namespace hdk::pim {

class ChangeCounter {
 public:
  ChangeCounter() = default;
  ChangeCounter(ChangeCounter&& other) noexcept : value_(other.value_) { other.value_ = nullptr; }
  ChangeCounter& operator=(ChangeCounter&&) = delete;
  ~ChangeCounter();

  // Creates the file when missing; false when it cannot be mapped.
  bool open(const std::filesystem::path& file);
  uint64_t load() const { return value_ != nullptr ? value_->load(std::memory_order_acquire) : 0; }
  void bump() {
    if (value_ != nullptr) value_->fetch_add(1, std::memory_order_release);
  }

 private:
  std::atomic<uint64_t>* value_ = nullptr;
};

}  // namespace hdk::pim
