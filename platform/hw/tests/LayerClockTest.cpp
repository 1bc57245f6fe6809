#include <gtest/gtest.h>

#include "hdk/Clock.h"
#include "hdk/LayerClock.h"
#include "sim/uart/LoopbackPeer.h"
#include "sim/uart/Uart16550.h"

namespace {

TEST(LayerClock, SteppingTheLayersManualClockPacesTheUart) {
  hdk::clock::useManualClock();
  {
    hdk::hw::LayerClock clock;
    hdk::sim::LoopbackPeer peer;
    hdk::sim::Uart16550 uart(clock);
    uart.connect(&peer);
    uart.write(3, 0x83);  // 9600 baud 8N1: 1.0417 ms an octet
    uart.write(0, 12);
    uart.write(1, 0);
    uart.write(3, 0x03);
    uart.write(2, 0x07);
    for (char c : std::string("AT\r")) uart.write(0, uint8_t(c));
    hdk::clock::advance(3);
    EXPECT_EQ(peer.received(), (std::vector<uint8_t>{'A', 'T'}));
    hdk::clock::advance(1);
    EXPECT_EQ(peer.received(), (std::vector<uint8_t>{'A', 'T', '\r'}));
  }
  hdk::clock::useScaledClock();
}

}  // namespace
