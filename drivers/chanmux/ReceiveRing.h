// The receive buffer of one channel: a fixed ring that never grows and never
// writes outside itself; what does not fit is refused and counted by the caller.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace chanmux {

class ReceiveRing {
 public:
  static constexpr size_t kCapacity = 4096;

  // Returns how many of the octets were stored.
  size_t push(std::span<const uint8_t> octets);
  // Returns how many octets were copied out.
  size_t pop(std::span<uint8_t> out);
  void clear() { read_ = write_ = count_ = 0; }
  size_t count() const { return count_; }

 private:
  std::array<uint8_t, kCapacity> buffer_{};
  size_t read_ = 0;
  size_t write_ = 0;
  size_t count_ = 0;
};

}  // namespace chanmux
