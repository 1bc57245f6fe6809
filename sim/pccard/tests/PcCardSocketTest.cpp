#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "sim/pccard/CardImages.h"
#include "sim/pccard/Cis.h"
#include "sim/pccard/CisReader.h"
#include "sim/pccard/PcCardSocket.h"
#include "sim/uart/Clock.h"
#include "sim/uart/Uart16550.h"

using namespace hdk::sim;

namespace {

class CountingModem : public CardModem {
 public:
  void resetModem() override { ++resets; }
  int resets = 0;
};

// The jacket in the slot, with the socket's events and card detect as the
// listener saw them at each event.
class SocketTest : public ::testing::Test {
 protected:
  SocketTest() {
    socket.setEventListener([this](uint8_t event) { events.emplace_back(event, socket.cardDetected()); });
  }

  // The identity as the handheld reads it: one octet from every even address from 0x10.
  std::optional<std::string> identity() {
    std::string text;
    for (size_t i = 0; i < 37; ++i) {
      auto octet = socket.readAttribute(0x10 + 2 * i);
      if (!octet) return std::nullopt;
      text += char(*octet);
    }
    return text;
  }

  ManualClock clock;
  Uart16550 uart{clock};
  CountingModem modem;
  PcCardSocket socket;
  std::vector<std::pair<uint8_t, bool>> events;
};

const std::string kJacketIdentity = std::string("Velmor") + '\0' + "eDRO Halcyon Deck for GSM/GPRS";

TEST_F(SocketTest, JacketCisSitsAtEvenAttributeAddresses) {
  socket.insert(makeJacketCard(uart, &modem));
  const std::vector<uint8_t> expected = {
      0x01, 0x02, 0x00, 0xFF,                                      // CISTPL_DEVICE: no memory device
      0x15, 0x29, 0x04, 0x01,                                      // CISTPL_VERS_1 4.1
      'V', 'e', 'l', 'm', 'o', 'r', 0x00,
      'e', 'D', 'R', 'O', ' ', 'H', 'a', 'l', 'c', 'y', 'o', 'n', ' ', 'D', 'e', 'c', 'k', ' ',
      'f', 'o', 'r', ' ', 'G', 'S', 'M', '/', 'G', 'P', 'R', 'S', 0x00, 0xFF,
      0x20, 0x04, 0x33, 0x02, 0x70, 0x7C,                          // CISTPL_MANFID: maker 0x0233, card 0x7C70
      0x21, 0x02, 0x02, 0x00,                                      // CISTPL_FUNCID: serial port
      0x1A, 0x05, 0x01, 0x02, 0x00, 0x04, 0x03,                    // CISTPL_CONFIG: last 2, base 0x400, COR+CCSR
      0x1B, 0x0D, 0xC1, 0x41, 0x19, 0x01, 0x55,                    // entry 1 (default), Vcc 5 V,
      0xAA, 0x60, 0xF8, 0x03, 0x07, 0x30, 0xFF, 0xFF,              //   8 ports at 0x3F8, level IRQ
      0x1B, 0x03, 0x02, 0x08, 0x23,                                // entry 2: 8 ports anywhere
      0xFF,                                                        // CISTPL_END
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(socket.readAttribute(2 * i), expected[i]) << i;
    EXPECT_EQ(socket.readAttribute(2 * i + 1), 0xFF) << i;  // odd addresses are not driven
  }
  auto cis = socket.readCis();
  ASSERT_TRUE(cis);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), cis->begin()));
}

// The card identity read at insertion, for every card the slot may hold.
TEST_F(SocketTest, IdentityOfEachCardAsReadAtInsertion) {
  std::optional<std::string> atInsertion;
  socket.setEventListener([&](uint8_t event) {
    if (event == CARD_INSERTION) atInsertion = identity();
  });
  socket.insert(makeJacketCard(uart, &modem));
  EXPECT_EQ(atInsertion, kJacketIdentity);

  socket.insert(makeFlatBatteryJacket());
  EXPECT_EQ(atInsertion, std::string(37, '\0'));
  EXPECT_FALSE(CisReader(*socket.readCis()).first());  // nothing to configure either

  socket.insert(makeForeignCard());
  ASSERT_TRUE(atInsertion);
  EXPECT_NE(*atInsertion, kJacketIdentity);
  EXPECT_NE(*atInsertion, std::string(37, '\0'));

  socket.insert(makeUnreadableJacket(uart, &modem));
  EXPECT_FALSE(atInsertion);
  EXPECT_FALSE(socket.readCis());
  EXPECT_FALSE(socket.writeAttribute(0x406, 0x55));
}

TEST_F(SocketTest, UartAnswersAtTheConfiguredEntryOnly) {
  socket.insert(makeJacketCard(uart, &modem));
  EXPECT_EQ(socket.readIo(0x3FF), 0xFF);  // not configured yet: nothing decodes
  ASSERT_TRUE(socket.writeAttribute(PcCard::kConfigurationOption, kJacketConfigurationIndex));
  EXPECT_EQ(socket.readAttribute(PcCard::kConfigurationOption), kJacketConfigurationIndex);
  ASSERT_TRUE(socket.writeIo(0x3FF, 0xC6));  // scratch register
  EXPECT_EQ(socket.readIo(0x3FF), 0xC6);
  EXPECT_EQ(uart.read(7), 0xC6);
  EXPECT_EQ(socket.readIo(0x2FF), 0xFF);
  EXPECT_EQ(socket.readIo(0x400), 0xFF);

  // Entry 2 decodes three address lines wherever the host maps the window.
  socket.writeAttribute(PcCard::kConfigurationOption, 0x02);
  EXPECT_EQ(socket.readIo(0x107), 0xC6);

  // A soft reset leaves the card unconfigured and its UART at power-up values.
  socket.writeIo(0x101, 0x0F);
  socket.writeAttribute(PcCard::kConfigurationOption, cis::COR_SRESET);
  socket.writeAttribute(PcCard::kConfigurationOption, 0x02);
  EXPECT_EQ(socket.readIo(0x101), 0x00);
}

// IREQ carries the UART's interrupt while the card is in its I/O configuration.
TEST_F(SocketTest, InterruptReachesTheSlotOnlyWhileTheCardIsConfigured) {
  std::vector<bool> levels;
  socket.setInterruptListener([&](bool asserted) { levels.push_back(asserted); });
  socket.insert(makeJacketCard(uart, &modem));
  socket.writeAttribute(PcCard::kConfigurationOption, kJacketConfigurationIndex);
  socket.writeIo(0x3FC, 0x08);  // MCR: OUT2 lets the interrupt out
  socket.writeIo(0x3F9, 0x02);  // IER: transmitter empty, which it is
  EXPECT_EQ(levels, std::vector<bool>{true});
  socket.writeAttribute(PcCard::kConfigurationOption, 0);  // unconfigured: the pin no longer carries it
  EXPECT_EQ(levels, (std::vector<bool>{true, false}));
  EXPECT_TRUE(uart.interruptAsserted());
  socket.writeAttribute(PcCard::kConfigurationOption, kJacketConfigurationIndex);
  socket.remove();
  EXPECT_EQ(levels, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SocketTest, RemovalMakesEveryAccessFail) {
  socket.insert(makeJacketCard(uart, &modem));
  socket.writeAttribute(PcCard::kConfigurationOption, kJacketConfigurationIndex);
  socket.remove();
  EXPECT_EQ(events, (std::vector<std::pair<uint8_t, bool>>{{CARD_INSERTION, true}, {CARD_REMOVAL, false}}));
  EXPECT_FALSE(socket.readAttribute(0x10));
  EXPECT_FALSE(socket.writeAttribute(0x406, 0x55));
  EXPECT_FALSE(socket.readIo(0x3FD));
  EXPECT_FALSE(socket.writeIo(0x3F8, 'A'));
  EXPECT_FALSE(socket.readCis());

  // Back in, it must be configured again.
  socket.insert(makeJacketCard(uart, &modem));
  EXPECT_EQ(socket.readIo(0x3FF), 0xFF);
}

TEST_F(SocketTest, SuspendAndResumeInTheHandheldsOrder) {
  socket.insert(makeJacketCard(uart, &modem));
  socket.writeAttribute(PcCard::kConfigurationOption, kJacketConfigurationIndex);
  events.clear();

  socket.suspend();
  EXPECT_FALSE(socket.readAttribute(0x10));  // the slot has no power
  socket.resume();
  EXPECT_EQ(events, (std::vector<std::pair<uint8_t, bool>>{
                        {PM_SUSPEND, true}, {CARD_REMOVAL, true}, {CARD_INSERTION, true}, {PM_RESUME, true}}));
  EXPECT_EQ(identity(), kJacketIdentity);
  EXPECT_EQ(socket.card()->configurationIndex(), 0);  // configuration lost with the power
  EXPECT_EQ(modem.resets, 0);                          // the modem runs on its own battery

  // Pulled while the handheld slept: no insertion, card detect off at the removal.
  events.clear();
  socket.suspend();
  socket.remove();
  socket.resume();
  EXPECT_EQ(events, (std::vector<std::pair<uint8_t, bool>>{
                        {PM_SUSPEND, true}, {CARD_REMOVAL, false}, {PM_RESUME, false}}));
}

TEST_F(SocketTest, ResetSequenceResetsTheModemAndClearsTheCrashMarker) {
  socket.insert(makeJacketCard(uart, &modem));
  auto card = socket.card();
  card->setCrashMarker();
  EXPECT_EQ(socket.readAttribute(0), PcCard::kCrashMarker);
  // The tuple chain survives the marker: it reads as an unknown tuple with the old link.
  auto cis = socket.readCis();
  EXPECT_EQ(CisReader(*cis).all(cis::CISTPL_CFTABLE_ENTRY).size(), 2u);

  const std::vector<std::vector<uint8_t>> notResets = {{0x55, 0xAB}, {0x55, 0x00, 0xAA}, {0xAB, 0xAA}, {0xAA}};
  for (const auto& sequence : notResets) {
    for (uint8_t value : sequence) socket.writeAttribute(PcCard::kModemResetPort, value);
    socket.writeAttribute(PcCard::kModemResetPort, 0x00);
  }
  EXPECT_EQ(modem.resets, 0);
  EXPECT_TRUE(card->crashMarkerSet());

  for (uint8_t value : {0x55, 0x55, 0xAB}) socket.writeAttribute(PcCard::kModemResetPort, value);
  EXPECT_TRUE(socket.readAttribute(PcCard::kConfigurationStatus));  // the read between, as the driver makes it
  socket.writeAttribute(PcCard::kModemResetPort, 0xAA);
  EXPECT_EQ(modem.resets, 1);
  EXPECT_FALSE(card->crashMarkerSet());
  EXPECT_EQ(socket.readAttribute(0), cis::CISTPL_DEVICE);
}

TEST_F(SocketTest, UnusedAttributeAddressesAreDefined) {
  socket.insert(makeJacketCard(uart, &modem));
  for (uint32_t address : {0x3FEu, 0x404u, 0x406u, 0x7FFu, 0x800u, 0xFFFFFFFFu})
    EXPECT_EQ(socket.readAttribute(address), 0xFF) << address;
  EXPECT_TRUE(socket.writeAttribute(0x10, 0x00));  // the CIS is read-only
  EXPECT_EQ(identity(), kJacketIdentity);
}

}  // namespace
