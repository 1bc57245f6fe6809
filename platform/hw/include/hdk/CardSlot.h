// The handheld's PC Card slot as the platform's calls reach it: the process
// that hosts the simulated jacket (the device-manager process, or a test that
// runs the jacket in-process) puts its socket here, and reads of the card's
// attribute memory go to whatever card sits in it.
#pragma once

#include <cstdint>
#include <memory>

namespace hdk::sim {
class PcCardSocket;
}

namespace hdk::hw {

// Makes `socket` the slot of this process; null takes it away.
void hostCardSlot(std::shared_ptr<sim::PcCardSocket> socket);

// Reads `count` bytes of attribute memory, one per address from `address`
// (the card holds data at the even addresses only). False when this process
// hosts no slot, the slot is empty or unpowered, or any access faults; `out`
// is then not to be used.
bool readAttributeMemory(uint32_t address, uint8_t* out, uint32_t count);

}  // namespace hdk::hw
