// The PC Card slot's I/O space as a port window: accesses go to the card in
// the simulated socket and fault when the slot holds no powered card.
#pragma once

#include "hdk/PortSpace.h"

namespace hdk::sim {
class PcCardSocket;
}

namespace hdk::hw {

class PcCardPorts final : public PortHandler {
 public:
  explicit PcCardPorts(sim::PcCardSocket& socket) : socket_(socket) {}
  std::optional<uint8_t> readPort(uint32_t port) override;
  bool writePort(uint32_t port, uint8_t value) override;

 private:
  sim::PcCardSocket& socket_;
};

}  // namespace hdk::hw
