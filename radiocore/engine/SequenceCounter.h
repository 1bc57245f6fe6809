// Hands out command sequence numbers: each number once in turn, never 0, also
// after the 32-bit counter wraps (0 means "no command" in a Result).
#pragma once

#include <atomic>
#include <cstdint>

class SequenceCounter {
 public:
  explicit SequenceCounter(uint32_t last = 0) : last_(last) {}

  int32_t next() {
    uint32_t value = ++last_;
    if (value == 0) value = ++last_;
    return static_cast<int32_t>(value);
  }

 private:
  std::atomic<uint32_t> last_;
};
