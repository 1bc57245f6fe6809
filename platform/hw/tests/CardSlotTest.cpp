#include <gtest/gtest.h>

#include <memory>

#include "hdk/CardSlot.h"
#include "sim/pccard/CardImages.h"
#include "sim/pccard/PcCardSocket.h"
#include "sim/uart/Uart16550.h"

namespace {

// The jacket's first tuple is CISTPL_DEVICE (0x01) at address 0; its VERS_1
// strings start after the tuple headers and the version bytes.
TEST(CardSlot, AttributeMemoryReadsTheCardInTheHostedSlot) {
  uint8_t bytes[4] = {};
  EXPECT_FALSE(hdk::hw::readAttributeMemory(0, bytes, 4));  // no slot hosted

  auto socket = std::make_shared<hdk::sim::PcCardSocket>();
  hdk::hw::hostCardSlot(socket);
  EXPECT_FALSE(hdk::hw::readAttributeMemory(0, bytes, 4));  // empty slot

  hdk::sim::Uart16550 uart;
  socket->insert(hdk::sim::makeJacketCard(uart, nullptr));
  ASSERT_TRUE(hdk::hw::readAttributeMemory(0, bytes, 4));
  auto cis = hdk::sim::jacketCis();
  EXPECT_EQ(bytes[0], cis[0]);
  EXPECT_EQ(bytes[1], 0xFF);  // odd addresses hold nothing
  EXPECT_EQ(bytes[2], cis[1]);

  socket->insert(hdk::sim::makeUnreadableJacket(uart, nullptr));
  EXPECT_FALSE(hdk::hw::readAttributeMemory(0, bytes, 4));
  socket->remove();
  EXPECT_FALSE(hdk::hw::readAttributeMemory(0, bytes, 4));
  hdk::hw::hostCardSlot(nullptr);
}

}  // namespace
