// A mapped window of the slot: the card's I/O ports, or its attribute memory
// one octet per address. Accesses fault when the slot holds no powered card.
#pragma once

#include <memory>

#include "hdk/PortSpace.h"

namespace hdk::sim {
class PcCardSocket;
}

namespace hdk::hw {

class SlotPorts final : public PortHandler {
 public:
  enum class Space { Io, Attribute };
  SlotPorts(std::shared_ptr<sim::PcCardSocket> socket, Space space) : socket_(std::move(socket)), space_(space) {}
  std::optional<uint8_t> readPort(uint32_t port) override;
  bool writePort(uint32_t port, uint8_t value) override;

 private:
  std::shared_ptr<sim::PcCardSocket> socket_;
  Space space_;
};

}  // namespace hdk::hw
