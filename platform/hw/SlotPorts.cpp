#include "hdk/SlotPorts.h"

#include "sim/pccard/PcCardSocket.h"

namespace hdk::hw {

std::optional<uint8_t> SlotPorts::readPort(uint32_t port) {
  return space_ == Space::Io ? socket_->readIo(port) : socket_->readAttribute(port);
}

bool SlotPorts::writePort(uint32_t port, uint8_t value) {
  return space_ == Space::Io ? socket_->writeIo(port, value) : socket_->writeAttribute(port, value);
}

}  // namespace hdk::hw
