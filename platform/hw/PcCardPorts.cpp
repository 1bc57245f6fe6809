#include "hdk/PcCardPorts.h"

#include "sim/pccard/PcCardSocket.h"

namespace hdk::hw {

std::optional<uint8_t> PcCardPorts::readPort(uint32_t port) { return socket_.readIo(port); }

bool PcCardPorts::writePort(uint32_t port, uint8_t value) { return socket_.writeIo(port, value); }

}  // namespace hdk::hw
