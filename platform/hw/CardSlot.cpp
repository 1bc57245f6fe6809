#include "hdk/CardSlot.h"

#include <mutex>

#include "sim/pccard/PcCardSocket.h"

namespace hdk::hw {
namespace {

std::mutex guard;
std::shared_ptr<sim::PcCardSocket> hosted;

std::shared_ptr<sim::PcCardSocket> slot() {
  std::lock_guard lock(guard);
  return hosted;
}

}  // namespace

void hostCardSlot(std::shared_ptr<sim::PcCardSocket> socket) {
  std::lock_guard lock(guard);
  hosted = std::move(socket);
}

bool readAttributeMemory(uint32_t address, uint8_t* out, uint32_t count) {
  auto socket = slot();
  if (!socket || !out) return false;
  for (uint32_t i = 0; i < count; ++i) {
    auto byte = socket->readAttribute(address + i);
    if (!byte) return false;
    out[i] = *byte;
  }
  return true;
}

}  // namespace hdk::hw
