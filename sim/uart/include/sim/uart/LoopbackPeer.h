#pragma once

#include <vector>

#include "sim/uart/BufferedLinePeer.h"

namespace hdk::sim {

// A plain far end for tests and bring-up: keeps everything it receives and,
// when echo is on, sends it straight back (a loopback plug that honours RTS).
class LoopbackPeer : public BufferedLinePeer {
 public:
  explicit LoopbackPeer(bool echo = false) : echo_(echo) {}

  void setEcho(bool echo);
  void receive(uint8_t byte) override;
  std::vector<uint8_t> received() const;

 private:
  mutable std::mutex receivedMutex_;
  bool echo_;
  std::vector<uint8_t> received_;
};

}  // namespace hdk::sim
