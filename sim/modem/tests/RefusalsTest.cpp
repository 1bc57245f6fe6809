// Forms a conforming modem refuses, each with the standard's answer, and
// input that must neither crash nor wedge the modem.

#include <random>

#include "ModemFixture.h"

#include "modem/Gsm0710Frame.h"

namespace hdk::sim::testing {
namespace {

class Refusals : public ModemFixture {
protected:
  Refusals() {
    bringUp();
    send("AT+CMEE=1;+CMGF=1\r");
  }
};

TEST_F(Refusals, EachAsTheStandardSays) {
  struct Case {
    const char* line;
    const char* answer;
  };
  const Case cases[] = {
      {"AT+COPS=1\r", "\r\n+CME ERROR: 50\r\n"},              // <oper> is mandatory in manual mode
      {"AT+COPS=5\r", "\r\n+CME ERROR: 50\r\n"},
      {"AT+CGCLASS=\"\"\r", "\r\n+CME ERROR: 150\r\n"},       // invalid mobile class
      {"AT+CGCLASS=\"A\"\r", "\r\n+CME ERROR: 150\r\n"},      // a class B mobile
      {"AT+CHLD=10\r", "\r\n+CME ERROR: 3\r\n"},              // there is no call 0
      {"AT+CHLD=5\r", "\r\n+CME ERROR: 3\r\n"},
      {"AT+CHLD=2x\r", "\r\n+CME ERROR: 50\r\n"},
      {"ATD\"5550100\";\r", "\r\n+CME ERROR: 27\r\n"},        // invalid characters in dial string
      {"ATD55+50100;\r", "\r\n+CME ERROR: 27\r\n"},
      {"ATD;\r", "\r\nERROR\r\n"},
      {"ATA\r", "\r\n+CME ERROR: 3\r\n"},                     // nothing is ringing
      {"AT+VTS=\"E\"\r", "\r\n+CME ERROR: 50\r\n"},
      {"AT+CPIN=\"1234\"\r", "\r\n+CME ERROR: 3\r\n"},        // no PIN is asked for
      {"AT+CPBR=0\r", "\r\n+CME ERROR: 21\r\n"},
      {"AT+CPBR=251\r", "\r\n+CME ERROR: 21\r\n"},
      {"AT+CPBW=1,\"12345678901234567890123\"\r", "\r\n+CME ERROR: 26\r\n"},
      {"AT+CPBW=1,\"12#x\"\r", "\r\n+CME ERROR: 27\r\n"},
      {"AT+CPBW=1,\"123\",129,\"A very long name here\"\r", "\r\n+CME ERROR: 24\r\n"},
      {"AT+CPBS=\"XX\"\r", "\r\n+CME ERROR: 4\r\n"},
      {"AT+CLCK=\"PN\",2\r", "\r\n+CME ERROR: 4\r\n"},
      {"AT+CPWD=\"SC\",\"1234\"\r", "\r\n+CME ERROR: 50\r\n"},
      {"AT+CUSD=3\r", "\r\n+CME ERROR: 50\r\n"},
      {"AT+CMUX=1\r", "\r\n+CME ERROR: 50\r\n"},              // only the basic option
      {"AT+CGDCONT=4,\"IP\"\r", "\r\n+CME ERROR: 50\r\n"},
      {"AT+CGDCONT=1,\"X25\"\r", "\r\n+CME ERROR: 50\r\n"},
      {"AT+CGQREQ=1,4\r", "\r\n+CME ERROR: 50\r\n"},
      {"AT+CGQREQ=1,0,0,0,0,20\r", "\r\n+CME ERROR: 50\r\n"},
      {"AT+CMGR=0\r", "\r\n+CMS ERROR: 321\r\n"},
      {"AT+CMGS=\"\"\r", "\r\n+CMS ERROR: 305\r\n"},
      {"AT+CPMS=\"ME\"\r", "\r\n+CMS ERROR: 303\r\n"},
      {"AT+CNMI=1,1,1\r", "\r\n+CMS ERROR: 303\r\n"},          // broadcasts are not stored
      {"AT+CSCB=0,\"1-\"\r", "\r\n+CMS ERROR: 303\r\n"},
      {"AT+CSMP=300\r", "\r\n+CMS ERROR: 305\r\n"},
      {"AT+STGC=XY\r", "\r\n+CME ERROR: 50\r\n"},
      {"AT+CGSN=1\r", "\r\nERROR\r\n"},
      {"ATI9\r", "\r\nERROR\r\n"},
      {"ATD**61*123**A#;\r", "\r\nOK\r\n"},  // a time that is no number: the default applies
      {"ATD##61#;\r", "\r\nOK\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(send(c.line), c.answer);
  }
  EXPECT_TRUE(modem.core().calls.empty());
}

TEST_F(Refusals, RandomBytesNeitherCrashNorWedgeTheModem) {
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> octet(0, 255);
  std::string noise;
  for (int i = 0; i < 20000; ++i) {
    // Plenty of the characters that mean something: A, T, CR, quotes, flags.
    const int pick = octet(random);
    noise.push_back(static_cast<char>(pick < 40 ? "AT\r\";+=?F\xF9"[pick % 11] : octet(random)));
  }
  modem.write(noise);
  advance(60000);
  // Whatever state the noise left, ESC leaves text entry, a CR ends a line, and
  // flags close any multiplexer frame in progress.
  modem.write("\x1B\r");
  if (modem.multiplexed()) {
    // SABM on the control channel, then CLD: back to the plain line.
    modem.write(bytes({0xF9, 0xF9, 0x03, 0x3F, 0x01, 0x1C, 0xF9, 0xF9, 0x03, 0xEF, 0x05, 0xC3, 0x01, 0xF2, 0xF9}));
  }
  ASSERT_FALSE(modem.multiplexed());
  advance(60000);
  take();
  EXPECT_NE(send("ATE0\r").find("OK"), std::string::npos);
  EXPECT_EQ(send("AT\r"), "\r\nOK\r\n");
}

TEST_F(Refusals, RandomFramesNeitherCrashNorWedgeTheMultiplexer) {
  send("AT+CMUX=0\r");
  send(bytes({0xF9, 0x03, 0x3F, 0x01, 0x1C, 0xF9}));
  send(bytes({0xF9, 0x27, 0x3F, 0x01, 0x0B, 0xF9}));
  std::mt19937 random(7);
  std::uniform_int_distribution<int> octet(0, 255);
  for (int i = 0; i < 3000; ++i) {
    std::string info;
    const int length = octet(random) % 40;
    for (int j = 0; j < length; ++j) info.push_back(static_cast<char>(octet(random)));
    // Valid frames on random DLCIs and control values, some with broken FCS,
    // and control-channel messages with random types and lengths.
    const int dlci = (octet(random) % 3 == 0) ? 0 : octet(random) % 64;
    const std::uint8_t controls[] = {0xEF, 0xFF, 0x03, 0x3F, 0x53, 0x73, 0x1F, 0x2F};
    std::uint8_t control = controls[octet(random) % 8];
    // The AT channel and the multiplexer itself stay up: no DISC on 0 or 9,
    // no close-down message.
    if ((dlci == 0 || dlci == 9) && (control & ~0x10) == 0x43) control = 0xEF;
    if (dlci == 0 && !info.empty() && (static_cast<std::uint8_t>(info[0]) & 0xFC) == 0xC0) info[0] = 0x23;
    std::string frame = gsm0710::encodeFrame(static_cast<std::uint8_t>((dlci << 2) | 3), control, info);
    if (octet(random) % 5 == 0) frame[frame.size() - 2] ^= 0x5A;
    modem.write(frame);
  }
  advance(60000);
  ASSERT_TRUE(modem.multiplexed());
  ASSERT_TRUE(modem.isOpen(9));
  // Flow may have been left off by the noise: FCon, and MSC without FC for 9.
  modem.write(bytes({0xF9, 0x03, 0xEF, 0x05, 0xA3, 0x01, 0xF2, 0xF9}));
  modem.write(bytes({0xF9, 0x03, 0xEF, 0x0B, 0xE3, 0x07, 0x27, 0x8D, 0x01, 0x18, 0xF9}));
  take();
  // The AT channel still answers, whatever settings the noise left.
  std::string answer = send(gsm0710::encodeFrame(0x27, 0xEF, "\x1B\rATE0V1Q0\r"));
  answer += send(gsm0710::encodeFrame(0x27, 0xEF, "AT\r"));
  EXPECT_NE(answer.find("\r\nOK\r\n"), std::string::npos);
}

}  // namespace
}  // namespace hdk::sim::testing
