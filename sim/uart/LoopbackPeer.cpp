#include "sim/uart/LoopbackPeer.h"

namespace hdk::sim {

void LoopbackPeer::setEcho(bool echo) {
  std::lock_guard lock(receivedMutex_);
  echo_ = echo;
}

void LoopbackPeer::receive(uint8_t byte) {
  bool echo;
  {
    std::lock_guard lock(receivedMutex_);
    received_.push_back(byte);
    echo = echo_;
  }
  if (echo) send(std::span<const uint8_t>(&byte, 1));
}

std::vector<uint8_t> LoopbackPeer::received() const {
  std::lock_guard lock(receivedMutex_);
  return received_;
}

}  // namespace hdk::sim
