#include <gtest/gtest.h>

#include <string>

#include "hdk/SlotPorts.h"
#include "sim/pccard/CardImages.h"
#include "sim/pccard/PcCardSocket.h"
#include "sim/uart/Clock.h"
#include "sim/uart/LoopbackPeer.h"
#include "sim/uart/Uart16550.h"
#include "win32/ports.h"

using namespace std::chrono_literals;

namespace {

// The jacket in the slot, configured, with its UART's eight ports mapped.
class PortIoTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  PortIoTest() {
    uart.connect(&peer);
    socket->insert(hdk::sim::makeJacketCard(uart, nullptr));
    socket->writeAttribute(hdk::sim::PcCard::kConfigurationOption, hdk::sim::kJacketConfigurationIndex);
    base = hdk::hw::mapPorts(0x3F8, 8, granularity, ioPorts());
  }
  ~PortIoTest() override { hdk::hw::unmapPorts(base); }

  PUCHAR reg(unsigned number) { return base + number * granularity; }
  std::shared_ptr<hdk::hw::SlotPorts> ioPorts() {
    return std::make_shared<hdk::hw::SlotPorts>(socket, hdk::hw::SlotPorts::Space::Io);
  }

  uint32_t granularity = GetParam();
  hdk::sim::ManualClock clock;
  hdk::sim::LoopbackPeer peer{true};
  hdk::sim::Uart16550 uart{clock};
  std::shared_ptr<hdk::sim::PcCardSocket> socket = std::make_shared<hdk::sim::PcCardSocket>();
  PUCHAR base = nullptr;
};

TEST_P(PortIoTest, DriverTalksToTheUartThroughThePorts) {
  ASSERT_NE(base, nullptr);
  hdk::hw::AccessGuard guard;
  WRITE_PORT_UCHAR(reg(7), 0xC6);  // the presence test
  EXPECT_EQ(READ_PORT_UCHAR(reg(7)), 0xC6);

  std::string heard;
  uart.setInterruptLine([&](bool asserted) {
    while (asserted && !(READ_PORT_UCHAR(reg(2)) & 0x01))
      while (READ_PORT_UCHAR(reg(5)) & 0x01) heard += char(READ_PORT_UCHAR(reg(0)));
  });
  WRITE_PORT_UCHAR(reg(3), 0x83);  // 9600 baud, 8N1
  WRITE_PORT_UCHAR(reg(0), 12);
  WRITE_PORT_UCHAR(reg(1), 0);
  WRITE_PORT_UCHAR(reg(3), 0x03);
  WRITE_PORT_UCHAR(reg(2), 0x87);
  WRITE_PORT_UCHAR(reg(4), 0x0B);  // DTR, RTS, OUT2
  WRITE_PORT_UCHAR(reg(1), 0x0D);
  for (char c : std::string("AT\r")) WRITE_PORT_UCHAR(reg(0), uint8_t(c));

  // Ten bits at 9600 baud take 1.0417 ms an octet.
  clock.advance(2084us);
  EXPECT_EQ(peer.received(), (std::vector<uint8_t>{'A', 'T'}));
  clock.advance(20ms);
  EXPECT_EQ(heard, "AT\r");
  EXPECT_FALSE(guard.faulted());
}

TEST_P(PortIoTest, EveryAccessFaultsOnceTheCardIsPulled) {
  socket->remove();
  for (unsigned r = 0; r < 8; ++r) {
    hdk::hw::AccessGuard guard;
    EXPECT_EQ(READ_PORT_UCHAR(reg(r)), 0xFF);
    EXPECT_TRUE(guard.faulted()) << r;
  }
  hdk::hw::AccessGuard guard;
  WRITE_PORT_UCHAR(reg(0), 'A');
  EXPECT_TRUE(guard.faulted());
}

TEST_P(PortIoTest, AddressesOutsideTheWindowFault) {
  std::vector<PUCHAR> outside = {reg(8), base - 1};
  if (granularity > 1) outside.push_back(reg(1) - 1);  // between two registers
  for (PUCHAR address : outside) {
    hdk::hw::AccessGuard guard;
    READ_PORT_UCHAR(address);
    EXPECT_TRUE(guard.faulted());
  }
  hdk::hw::unmapPorts(base);
  hdk::hw::AccessGuard guard;
  READ_PORT_UCHAR(reg(7));
  EXPECT_TRUE(guard.faulted());
  EXPECT_EQ(hdk::hw::mapPorts(0x3F8, 0, 1, ioPorts()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Granularity, PortIoTest, ::testing::Values(1u, 4u));

}  // namespace
