// The modem's own control-channel commands, the host's answers to them, power
// saving with the wake-up by ring, and the host's FCoff/FCon.

#include "ModemFixture.h"

#include "modem/Gsm0710Frame.h"

namespace hdk::sim::testing {
namespace {

class MuxControl : public ModemFixture {
protected:
  MuxControl() {
    bringUp();
    send("AT+CMUX=0\r");
    send(bytes({0xF9, 0x03, 0x3F, 0x01, 0x1C, 0xF9}));
    send(bytes({0xF9, 0x27, 0x3F, 0x01, 0x0B, 0xF9}));
    send(gsm0710::encodeFrame(0x27, 0xEF, "ATE0\r"));
  }
};

TEST_F(MuxControl, ModemInitiatedCommandsOnDlci0) {
  struct Case {
    const char* name;
    std::function<void()> action;
    std::string frame;
  };
  const Case cases[] = {
      {"MSC", [&] { modem.sendModemStatus(9, 0x8D); },
       bytes({0xF9, 0x01, 0xEF, 0x0B, 0xE3, 0x07, 0x27, 0x8D, 0x01, 0x79, 0xF9})},
      {"FCoff", [&] { modem.sendFlowControl(false); }, bytes({0xF9, 0x01, 0xEF, 0x05, 0x63, 0x01, 0x93, 0xF9})},
      {"FCon", [&] { modem.sendFlowControl(true); }, bytes({0xF9, 0x01, 0xEF, 0x05, 0xA3, 0x01, 0x93, 0xF9})},
      {"PSC", [&] { modem.sendPowerSaving(); }, bytes({0xF9, 0x01, 0xEF, 0x05, 0x43, 0x01, 0x93, 0xF9})},
      {"RLS", [&] { modem.sendLineStatus(9, 1); }, bytes({0xF9, 0x01, 0xEF, 0x09, 0x53, 0x05, 0x27, 0x03, 0x9A, 0xF9})},
      {"Test", [&] { modem.sendTest("\xAA"); }, bytes({0xF9, 0x01, 0xEF, 0x07, 0x23, 0x03, 0xAA, 0x70, 0xF9})},
      {"CLD", [&] { modem.sendCloseDown(); }, bytes({0xF9, 0x01, 0xEF, 0x05, 0xC3, 0x01, 0x93, 0xF9})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    output.clear();
    c.action();
    EXPECT_EQ(take(), c.frame);
  }
  // The host's response is kept for the test to read, and is not answered.
  EXPECT_EQ(send(bytes({0xF9, 0x03, 0xEF, 0x0B, 0xE1, 0x07, 0x27, 0x8D, 0x01, 0x18, 0xF9})), "");
  ASSERT_EQ(modem.multiplexer()->hostResponses().size(), 1u);
  EXPECT_EQ(modem.multiplexer()->hostResponses()[0].type, gsm0710::kMsc);
  EXPECT_EQ(modem.multiplexer()->hostResponses()[0].values, bytes({0x27, 0x8D, 0x01}));
}

// RPN with only the DLCI octet asks for the port's settings; with values it
// sets them, and the response repeats what was accepted.
TEST_F(MuxControl, RemotePortNegotiationAnswersARequestWithTheSettings) {
  const auto rpn = [](bool command, const std::string& values) {
    std::string info;
    info.push_back(static_cast<char>(gsm0710::kRpn | (command ? 0x02 : 0) | 0x01));
    info.push_back(static_cast<char>((values.size() << 1) | 1));
    info += values;
    return info;
  };
  EXPECT_EQ(send(gsm0710::encodeFrame(0x03, 0xEF, rpn(true, bytes({0x27})))),
            gsm0710::encodeFrame(0x01, 0xEF, rpn(false, bytes({0x27, 0x03, 0x03, 0x00, 0x11, 0x13, 0xFF, 0x3F}))));
  const std::string set = bytes({0x27, 0x07, 0x03, 0x00, 0x11, 0x13, 0x01, 0x00});
  EXPECT_EQ(send(gsm0710::encodeFrame(0x03, 0xEF, rpn(true, set))), gsm0710::encodeFrame(0x01, 0xEF, rpn(false, set)));
}

TEST_F(MuxControl, PowerSavingThenRingWake) {
  EXPECT_EQ(send(bytes({0xF9, 0x07, 0x3F, 0x01, 0xDE, 0xF9})), bytes({0xF9, 0x07, 0x73, 0x01, 0x15, 0xF9}));
  EXPECT_EQ(send(bytes({0xF9, 0x03, 0xEF, 0x05, 0x43, 0x01, 0xF2, 0xF9})), bytes({0xF9, 0x01, 0xEF, 0x05, 0x41, 0x01, 0x93, 0xF9}));
  // The sleeping host is woken with flags, then RING arrives on DLCI 1.
  output.clear();
  modem.ringWake("+15550133");
  EXPECT_EQ(take(), bytes({0xF9, 0xF9, 0xF9, 0xF9}) +
                        bytes({0xF9, 0x05, 0xEF, 0x11, 0x0D, 0x0A, 0x52, 0x49, 0x4E, 0x47, 0x0D, 0x0A, 0x4A, 0xF9}));
  EXPECT_TRUE(modem.lines().ri);
}

TEST_F(MuxControl, HostFlowOffHoldsEveryDlcButTheControlChannel) {
  EXPECT_EQ(send(bytes({0xF9, 0x03, 0xEF, 0x05, 0x63, 0x01, 0xF2, 0xF9})), bytes({0xF9, 0x01, 0xEF, 0x05, 0x61, 0x01, 0x93, 0xF9}));
  EXPECT_EQ(send(gsm0710::encodeFrame(0x27, 0xEF, "AT\r")), "");
  EXPECT_EQ(send(bytes({0xF9, 0x03, 0xEF, 0x05, 0xA3, 0x01, 0xF2, 0xF9})),
            bytes({0xF9, 0x01, 0xEF, 0x05, 0xA1, 0x01, 0x93, 0xF9}) +
                bytes({0xF9, 0x25, 0xEF, 0x0D, 0x0D, 0x0A, 0x4F, 0x4B, 0x0D, 0x0A, 0x8A, 0xF9}));
}

TEST_F(MuxControl, UnsolicitedResultsGoToDlci1WhenItIsOpen) {
  send(bytes({0xF9, 0x07, 0x3F, 0x01, 0xDE, 0xF9}));
  send(gsm0710::encodeFrame(0x27, 0xEF, "AT+CREG=1\r"));
  output.clear();
  modem.loseNetwork();
  EXPECT_EQ(take(), gsm0710::encodeFrame(0x05, 0xEF, "\r\n+CREG: 2\r\n"));
  // With DLCI 1 closed they fall back to the AT channel.
  send(bytes({0xF9, 0x07, 0x53, 0x01}) + std::string(1, static_cast<char>(gsm0710::fcs(bytes({0x07, 0x53, 0x01})))) + bytes({0xF9}));
  modem.returnNetwork();
  EXPECT_EQ(advance(1500), gsm0710::encodeFrame(0x25, 0xEF, "\r\n+CREG: 1\r\n"));
}

}  // namespace
}  // namespace hdk::sim::testing
