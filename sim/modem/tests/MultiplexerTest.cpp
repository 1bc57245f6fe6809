// The 27.010 basic option as the modem answers it. Every frame is written out
// byte by byte; the FCS values were worked out by hand from the annex's CRC.

#include "ModemFixture.h"

#include "modem/Gsm0710Frame.h"

namespace hdk::sim::testing {
namespace {

const std::string kSabm0 = bytes({0xF9, 0x03, 0x3F, 0x01, 0x1C, 0xF9});
const std::string kUa0 = bytes({0xF9, 0x03, 0x73, 0x01, 0xD7, 0xF9});
const std::string kSabm9 = bytes({0xF9, 0x27, 0x3F, 0x01, 0x0B, 0xF9});
const std::string kUa9 = bytes({0xF9, 0x27, 0x73, 0x01, 0xC0, 0xF9});
const std::string kAtOn9 = bytes({0xF9, 0x27, 0xEF, 0x07, 0x41, 0x54, 0x0D, 0x06, 0xF9});
// The echo and the result leave together, as one frame.
const std::string kEchoAndOkOn9 =
    bytes({0xF9, 0x25, 0xEF, 0x13, 'A', 'T', 0x0D, 0x0D, 0x0A, 'O', 'K', 0x0D, 0x0A, 0x7C, 0xF9});
const std::string kOkOn9 = bytes({0xF9, 0x25, 0xEF, 0x0D, 0x0D, 0x0A, 0x4F, 0x4B, 0x0D, 0x0A, 0x8A, 0xF9});

TEST(Gsm0710Fcs, MatchesTheStandardsVectors) {
  EXPECT_EQ(gsm0710::fcs(bytes({0x03, 0x3F, 0x01})), 0x1C);
  EXPECT_EQ(gsm0710::encodeFrame(0x03, 0x73, {}), kUa0);
  // Run over the covered octets and the FCS, the CRC leaves the check value.
  std::uint8_t crc = 0xFF;
  for (int octet : {0x03, 0x73, 0x01, 0xD7}) crc = gsm0710::crcUpdate(crc, static_cast<std::uint8_t>(octet));
  EXPECT_EQ(crc, 0xCF);
  // UI frames cover their information, UIH frames do not.
  EXPECT_EQ(gsm0710::encodeFrame(0x27, 0xEF, "AT\r"), kAtOn9);
  EXPECT_NE(gsm0710::encodeFrame(0x27, 0x03, "AB").substr(6, 1), gsm0710::encodeFrame(0x27, 0xEF, "AB").substr(6, 1));
}

class Multiplexer : public ModemFixture {
protected:
  void openControlAndAt() {
    ASSERT_EQ(send("ATE0\r"), "ATE0\r\r\nOK\r\n");
    ASSERT_EQ(send("AT+CMUX=0\r"), "\r\nOK\r\n");
    ASSERT_EQ(send(kSabm0), kUa0);
    ASSERT_EQ(send(kSabm9), kUa9);
  }
};

TEST_F(Multiplexer, HostOpensControlAndAtChannelAndTalks) {
  openControlAndAt();
  // A fresh DLC starts with the V.250 defaults, echo included.
  EXPECT_EQ(send(kAtOn9), kEchoAndOkOn9);
  send(bytes({0xF9, 0x27, 0xEF, 0x0B, 0x41, 0x54, 0x45, 0x30, 0x0D, 0x0F, 0xF9}));  // "ATE0\r"
  EXPECT_EQ(send(kAtOn9), kOkOn9);
}

TEST_F(Multiplexer, SabmRightAfterTheCmuxLineIsFramed) {
  send("ATE0\r");
  EXPECT_EQ(send("AT+CMUX=0\r" + kSabm0), "\r\nOK\r\n" + kUa0);
}

TEST_F(Multiplexer, CmuxOnADlcIsRefused) {
  openControlAndAt();
  send(gsm0710::encodeFrame(0x27, 0xEF, "ATE0\r"));
  EXPECT_EQ(send(gsm0710::encodeFrame(0x27, 0xEF, "AT+CMUX=0\r")), gsm0710::encodeFrame(0x25, 0xEF, "\r\nERROR\r\n"));
  EXPECT_EQ(send(kAtOn9), kOkOn9);
}

// Switches that make the modem behave as some other modems do.
TEST_F(Multiplexer, QuirkSwitchesRefuseACommandAnswerABareCrAndAnswerLate) {
  modem.core().behaviour.emptyLineForBareCr = true;
  EXPECT_EQ(send("\r"), "\r\r\n");  // the echo, then the empty line
  send("ATE0\r");
  EXPECT_EQ(send("\r\r"), "\r\n\r\n");
  modem.core().behaviour.emptyLineForBareCr = false;
  modem.core().behaviour.refusedCommand = "+CGMI";
  EXPECT_EQ(send("AT+CGMI\r"), "\r\nERROR\r\n");
  EXPECT_TRUE(send("AT+CGMM;+CGMI\r").ends_with("\r\n\r\nERROR\r\n"));
  EXPECT_NE(send("AT+CGMM\r").find("OK"), std::string::npos);
  modem.core().behaviour.refusedCommand.clear();

  ASSERT_EQ(send("AT+CMUX=0\r"), "\r\nOK\r\n");
  ASSERT_EQ(send(kSabm0), kUa0);
  ASSERT_EQ(send(kSabm9), kUa9);
  send(gsm0710::encodeFrame(0x27, 0xEF, "ATE0\r"));
  modem.core().behaviour.lateFinalResult = Milliseconds(3000);
  // The OK comes 3 s late; a line sent meanwhile waits for it.
  EXPECT_EQ(send(kAtOn9), "");
  EXPECT_EQ(send(gsm0710::encodeFrame(0x27, 0xEF, "AT+CGMI\r")), "");
  EXPECT_EQ(advance(2999), "");
  const std::string later = advance(1);
  EXPECT_EQ(later.substr(0, kOkOn9.size()), kOkOn9);
  EXPECT_EQ(later.find("OK", kOkOn9.size()), std::string::npos) << "the second line's OK is late too";
  EXPECT_NE(advance(3000).find("OK"), std::string::npos);
}

TEST_F(Multiplexer, ModemStatusCommandIsAnsweredWithItsValues) {
  openControlAndAt();
  EXPECT_EQ(send(bytes({0xF9, 0x03, 0xEF, 0x0B, 0xE3, 0x07, 0x27, 0x8D, 0x01, 0x18, 0xF9})),
            bytes({0xF9, 0x01, 0xEF, 0x0B, 0xE1, 0x07, 0x27, 0x8D, 0x01, 0x79, 0xF9}));
}

TEST_F(Multiplexer, ControlChannelTestAndUnknownTypes) {
  openControlAndAt();
  EXPECT_EQ(send(bytes({0xF9, 0x03, 0xEF, 0x09, 0x23, 0x05, 0xAA, 0x55, 0xFB, 0xF9})),
            bytes({0xF9, 0x01, 0xEF, 0x09, 0x21, 0x05, 0xAA, 0x55, 0x9A, 0xF9}));
  EXPECT_EQ(send(bytes({0xF9, 0x03, 0xEF, 0x05, 0xF3, 0x01, 0xF2, 0xF9})),
            bytes({0xF9, 0x01, 0xEF, 0x07, 0x11, 0x03, 0xF3, 0x70, 0xF9}));
}

TEST_F(Multiplexer, BadFramesAreDiscardedAndTheLinkCarriesOn) {
  openControlAndAt();
  std::string badFcs = kAtOn9;
  badFcs[7] = 0x07;
  EXPECT_EQ(send(badFcs), "");
  // 40 octets of information are over N1 = 31.
  std::string overN1 = gsm0710::encodeFrame(0x27, 0xEF, "AT" + std::string(37, ' ') + "\r");
  EXPECT_EQ(send(overN1), "");
  EXPECT_EQ(send(bytes({0x12, 0x34, 0xF9})), "");  // noise between frames
  EXPECT_EQ(modem.multiplexer()->discardedFrames(), 2u);
  EXPECT_EQ(send(kAtOn9), kEchoAndOkOn9);
}

TEST_F(Multiplexer, FrameOnAnUnopenedDlciGetsDm) {
  openControlAndAt();
  EXPECT_EQ(send(bytes({0xF9, 0x47, 0xEF, 0x07, 0x41, 0x54, 0x0D, 0xB8, 0xF9})), bytes({0xF9, 0x47, 0x0F, 0x01, 0x8A, 0xF9}));
}

TEST_F(Multiplexer, DiscClosesTheDlcAndASecondDiscGetsDm) {
  openControlAndAt();
  const std::string disc9 = bytes({0xF9, 0x27, 0x53, 0x01, 0xEA, 0xF9});
  EXPECT_EQ(send(disc9), bytes({0xF9, 0x27, 0x73, 0x01, 0xC0, 0xF9}));
  EXPECT_EQ(send(disc9), bytes({0xF9, 0x27, 0x1F, 0x01, 0x21, 0xF9}));
  EXPECT_FALSE(modem.isOpen(9));
}

TEST_F(Multiplexer, DiscOnTheControlChannelReturnsToCommandMode) {
  openControlAndAt();
  EXPECT_EQ(send(bytes({0xF9, 0x03, 0x53, 0x01, 0xFD, 0xF9})), kUa0);
  EXPECT_FALSE(modem.multiplexed());
  EXPECT_EQ(send("AT\r"), "\r\nOK\r\n");
}

TEST_F(Multiplexer, CloseDownIsAnsweredAndEndsTheMultiplexer) {
  openControlAndAt();
  EXPECT_EQ(send(bytes({0xF9, 0x03, 0xEF, 0x05, 0xC3, 0x01, 0xF2, 0xF9})), bytes({0xF9, 0x01, 0xEF, 0x05, 0xC1, 0x01, 0x93, 0xF9}));
  EXPECT_FALSE(modem.multiplexed());
  EXPECT_EQ(send("AT\r"), "\r\nOK\r\n");
}

TEST_F(Multiplexer, SabmBeforeTheControlChannelGetsDm) {
  send("AT+CMUX=0\r");
  EXPECT_EQ(send(kSabm9), bytes({0xF9, 0x27, 0x1F, 0x01, 0x21, 0xF9}));
}

TEST_F(Multiplexer, FlagsFromTheHostAreAnsweredWithFewerFlags) {
  openControlAndAt();
  EXPECT_EQ(send(bytes({0xF9, 0xF9, 0xF9, 0xF9})), bytes({0xF9, 0xF9}));
}

TEST_F(Multiplexer, LongAnswersAreCutAtN1) {
  openControlAndAt();
  send(bytes({0xF9, 0x27, 0xEF, 0x0B, 0x41, 0x54, 0x45, 0x30, 0x0D, 0x0F, 0xF9}));
  std::string info;
  std::string wire = send(gsm0710::encodeFrame(0x27, 0xEF, "ATI\r"));
  // Walk the frames: each carries at most 31 octets on DLCI 9 with C/R 0.
  std::size_t i = 0, frames = 0;
  while (i < wire.size()) {
    ASSERT_EQ(static_cast<std::uint8_t>(wire[i]), 0xF9);
    ASSERT_EQ(static_cast<std::uint8_t>(wire[i + 1]), 0x25);
    const std::size_t length = static_cast<std::uint8_t>(wire[i + 3]) >> 1;
    ASSERT_LE(length, 31u);
    info += wire.substr(i + 4, length);
    i += length + 6;
    ++frames;
  }
  EXPECT_GT(frames, 2u);
  EXPECT_NE(info.find("Tri-Band GSM/GPRS\r\nFirmware Revision: HDX 2.31\r\n\r\nOK\r\n"), std::string::npos);
}

TEST_F(Multiplexer, HostFlowControlHoldsTheChannel) {
  openControlAndAt();
  // MSC with FC set for DLCI 9: the modem answers and then keeps quiet on 9.
  EXPECT_EQ(send(bytes({0xF9, 0x03, 0xEF, 0x0B, 0xE3, 0x07, 0x27, 0x8F, 0x01, 0x18, 0xF9})),
            bytes({0xF9, 0x01, 0xEF, 0x0B, 0xE1, 0x07, 0x27, 0x8F, 0x01, 0x79, 0xF9}));
  EXPECT_EQ(send(kAtOn9), "");
  // FC cleared: what was held comes out after the MSC response.
  const std::string response = bytes({0xF9, 0x01, 0xEF, 0x0B, 0xE1, 0x07, 0x27, 0x8D, 0x01, 0x79, 0xF9});
  EXPECT_EQ(send(bytes({0xF9, 0x03, 0xEF, 0x0B, 0xE3, 0x07, 0x27, 0x8D, 0x01, 0x18, 0xF9})), response + kEchoAndOkOn9);
}

TEST_F(Multiplexer, FirmwareCrashSendsTheCrashFrameAndClosesEveryDlc) {
  openControlAndAt();
  output.clear();
  modem.crash();
  EXPECT_EQ(take(), bytes({0xF9, 0xA3, 0xEF, 0x05, 0x13, 0x47, 0xF1, 0xF9}));
  EXPECT_TRUE(modem.multiplexed());
  EXPECT_TRUE(modem.crashMarker());
  EXPECT_EQ(send(kAtOn9), bytes({0xF9, 0x27, 0x0F, 0x01, 0x34, 0xF9}));
  // The host starts again with SABM on DLCI 0, without AT+CMUX.
  EXPECT_EQ(send(kSabm0), kUa0);
  EXPECT_EQ(send(kSabm9), kUa9);
}

}  // namespace
}  // namespace hdk::sim::testing
