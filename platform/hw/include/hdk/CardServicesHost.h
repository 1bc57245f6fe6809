// The slot that the platform's Card Services ("pcmcia.dll") of this process
// serve: the process hosting the simulated jacket (the device manager's host,
// or a test) puts its socket here. Card Services then take the socket's event
// and interrupt lines; null gives them back and leaves the slot empty.
#pragma once

#include <memory>

namespace hdk::sim {
class PcCardSocket;
}

namespace hdk::hw {

void hostCardServices(std::shared_ptr<sim::PcCardSocket> socket);

}  // namespace hdk::hw
