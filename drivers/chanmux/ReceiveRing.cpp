#include "ReceiveRing.h"

#include <algorithm>
#include <cstring>

namespace chanmux {

size_t ReceiveRing::push(std::span<const uint8_t> octets) {
  const size_t n = std::min(octets.size(), kCapacity - count_);
  size_t done = 0;
  while (done < n) {
    const size_t chunk = std::min(n - done, kCapacity - write_);
    std::memcpy(buffer_.data() + write_, octets.data() + done, chunk);
    write_ = (write_ + chunk) % kCapacity;
    done += chunk;
  }
  count_ += n;
  return n;
}

size_t ReceiveRing::pop(std::span<uint8_t> out) {
  const size_t n = std::min(out.size(), count_);
  size_t done = 0;
  while (done < n) {
    const size_t chunk = std::min(n - done, kCapacity - read_);
    std::memcpy(out.data() + done, buffer_.data() + read_, chunk);
    read_ = (read_ + chunk) % kCapacity;
    done += chunk;
  }
  count_ -= n;
  return n;
}

}  // namespace chanmux
