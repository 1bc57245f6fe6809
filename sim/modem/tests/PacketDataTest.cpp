// GPRS: context and QoS lines as the dial-up path sends them, the packet dial
// with CONNECT, DV by MSC and the data echo on the data DLC; and a
// circuit-switched data call on the plain line.

#include "ModemFixture.h"

#include "modem/Gsm0710Frame.h"

namespace hdk::sim::testing {
namespace {

std::string uihFromHost(int dlci, std::string_view text) {
  return gsm0710::encodeFrame(static_cast<std::uint8_t>((dlci << 2) | 3), 0xEF, text);
}

class PacketData : public ModemFixture {
protected:
  PacketData() { bringUp(); }
};

TEST_F(PacketData, ContextAndQualityLinesOfTheDialUpPath) {
  EXPECT_EQ(send("AT+CGDCONT=1,,\"internet\"\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CGQMIN=1,,,,,;+CGQREQ=1,,,,,\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CGQREQ=1,1,2,3,4,31\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CGDCONT?;+CGQREQ?;+CGQMIN?\r"),
            "\r\n+CGDCONT: 1,\"IP\",\"internet\",\"\",0,0\r\n\r\n+CGQREQ: 1,1,2,3,4,31\r\n\r\n+CGQMIN: 1,0,0,0,0,0\r\n"
            "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CGACT=1,1;+CGACT?\r"), "\r\n+CGACT: 1,1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CGACT=1,2\r"), "\r\nERROR\r\n");  // CMEE 0: context 2 is not defined
  EXPECT_EQ(send("AT+CGATT?;+CGREG?;+CGCLASS?;+CGSMS?\r"),
            "\r\n+CGATT: 1\r\n\r\n+CGREG: 0,1\r\n\r\n+CGCLASS: \"B\"\r\n\r\n+CGSMS: 3\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CGREG=1;+CGATT=0\r"), "\r\n+CGREG: 0\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CGACT?\r"), "\r\n+CGACT: 1,0\r\n\r\nOK\r\n");
}

// Attached means attached to the packet domain: a modem that lost the
// network is detached, and attaches again once it registers.
TEST_F(PacketData, AttachStateFollowsTheRegistration) {
  EXPECT_EQ(send("AT+CGATT?\r"), "\r\n+CGATT: 1\r\n\r\nOK\r\n");
  modem.loseNetwork();
  EXPECT_EQ(send("AT+CGATT?;+CGREG?\r"), "\r\n+CGATT: 0\r\n\r\n+CGREG: 0,2\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMEE=1;+CGATT=1\r"), "\r\n+CME ERROR: 30\r\n");
  modem.returnNetwork();
  advance(1500);
  EXPECT_EQ(send("AT+CGATT?;+CGREG?\r"), "\r\n+CGATT: 1\r\n\r\n+CGREG: 0,1\r\n\r\nOK\r\n");
}

TEST_F(PacketData, PacketDialOnTheMultiplexerEchoesDataOnItsDlc) {
  ASSERT_EQ(send("AT+CMUX=0\r"), "\r\nOK\r\n");
  send(bytes({0xF9, 0x03, 0x3F, 0x01, 0x1C, 0xF9}));
  EXPECT_EQ(send(bytes({0xF9, 0x47, 0x3F, 0x01, 0xB5, 0xF9})), bytes({0xF9, 0x47, 0x73, 0x01, 0x7E, 0xF9}));
  EXPECT_EQ(send(bytes({0xF9, 0xC7, 0x3F, 0x01, 0x63, 0xF9})), bytes({0xF9, 0xC7, 0x73, 0x01, 0xA8, 0xF9}));
  send(uihFromHost(17, "ATE0\r"));
  EXPECT_EQ(send(uihFromHost(17, "ATD*99***1#\r")), "");
  // CONNECT on the dialling channel, then DV raised for the data DLC.
  EXPECT_EQ(advance(300), bytes({0xF9, 0x45, 0xEF, 0x17, 0x0D, 0x0A, 0x43, 0x4F, 0x4E, 0x4E, 0x45, 0x43, 0x54, 0x0D,
                                 0x0A, 0xC5, 0xF9}) +
                              bytes({0xF9, 0x01, 0xEF, 0x0B, 0xE3, 0x07, 0xC7, 0x8D, 0x01, 0x79, 0xF9}));
  EXPECT_EQ(send(bytes({0xF9, 0xC7, 0xEF, 0x07, 0x7E, 0xFF, 0x03, 0x6E, 0xF9})),
            bytes({0xF9, 0xC5, 0xEF, 0x07, 0x7E, 0xFF, 0x03, 0x0F, 0xF9}));
  EXPECT_EQ(modem.dataEchoed(), 3u);
  // The host drops DTR on the dialling channel: the call ends.
  EXPECT_EQ(send(bytes({0xF9, 0x03, 0xEF, 0x0B, 0xE3, 0x07, 0x47, 0x09, 0x01, 0x18, 0xF9})),
            bytes({0xF9, 0x01, 0xEF, 0x0B, 0xE1, 0x07, 0x47, 0x09, 0x01, 0x79, 0xF9}) +
                bytes({0xF9, 0x01, 0xEF, 0x0B, 0xE3, 0x07, 0xC7, 0x0D, 0x01, 0x79, 0xF9}) +
                bytes({0xF9, 0x45, 0xEF, 0x1D, 0x0D, 0x0A, 0x4E, 0x4F, 0x20, 0x43, 0x41, 0x52, 0x52, 0x49, 0x45, 0x52,
                       0x0D, 0x0A, 0x28, 0xF9}));
  EXPECT_FALSE(modem.core().dataCallActive);
  // The information and the result code share a frame.
  EXPECT_EQ(send(uihFromHost(17, "AT+CGACT?\r")), gsm0710::encodeFrame(0x45, 0xEF, "\r\n+CGACT: 1,0\r\n\r\nOK\r\n"));
}

TEST_F(PacketData, CircuitSwitchedDataOnThePlainLine) {
  EXPECT_EQ(send("ATD5550199\r"), "");
  EXPECT_EQ(advance(300), "\r\nCONNECT 9600\r\n");
  EXPECT_TRUE(modem.lines().dcd);
  EXPECT_EQ(send("ping\r"), "ping\r");  // the far end echoes
  EXPECT_EQ(send("AT+CLCC\r"), "AT+CLCC\r");  // online: not a command
  modem.setDtr(false);
  EXPECT_EQ(take(), "\r\nNO CARRIER\r\n");
  EXPECT_FALSE(modem.lines().dcd);
  modem.setDtr(true);
  EXPECT_EQ(send("AT+CLCC\r"), "\r\nOK\r\n");
}

TEST_F(PacketData, DtrWithAmpersandD1GoesToOnlineCommandStateAndOReturns) {
  send("AT&D1\r");
  send("ATD*99#\r");
  EXPECT_EQ(advance(300), "\r\nCONNECT\r\n");
  modem.setDtr(false);
  EXPECT_EQ(take(), "\r\nOK\r\n");
  modem.setDtr(true);
  EXPECT_EQ(send("AT+CGACT?\r"), "\r\n+CGACT: 1,1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("ATO\r"), "\r\nCONNECT\r\n");
  EXPECT_EQ(send("data"), "data");
  // ATH from online command state ends the call.
  modem.setDtr(false);
  take();
  EXPECT_EQ(send("ATH\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("ATO\r"), "\r\nNO CARRIER\r\n");
}

// A person at a terminal leaves a data call with "+++" between two seconds
// of silence; ATO goes back, ATH hangs up.
TEST_F(PacketData, EscapeSequenceWithGuardTimesReturnsToCommandState) {
  EXPECT_EQ(send("ATD5550199\r"), "");
  EXPECT_EQ(advance(300), "\r\nCONNECT 9600\r\n");
  advance(1000);
  EXPECT_EQ(send("+++"), "+++");  // data to the far end, which echoes
  EXPECT_EQ(advance(999), "");
  EXPECT_EQ(advance(1), "\r\nOK\r\n");
  EXPECT_TRUE(modem.core().dataCallActive);
  EXPECT_EQ(send("ATO\r"), "\r\nCONNECT\r\n");

  // Without the silence before, or with data after, the pluses are only data.
  struct Case {
    int quietBefore;
    const char* data;
  };
  for (const Case c : {Case{500, "+++"}, Case{1000, "+++x"}, Case{1000, "++"}}) {
    advance(c.quietBefore);
    EXPECT_EQ(send(c.data), c.data);
    EXPECT_EQ(advance(2000), "") << c.data;
  }
  EXPECT_EQ(send("ping"), "ping");

  advance(1000);
  send("+++");
  EXPECT_EQ(advance(1000), "\r\nOK\r\n");
  EXPECT_EQ(send("ATH\r"), "\r\nOK\r\n");
  EXPECT_FALSE(modem.core().dataCallActive);
  EXPECT_FALSE(modem.lines().dcd);
  EXPECT_EQ(send("ATO\r"), "\r\nNO CARRIER\r\n");
}

TEST_F(PacketData, RtsHoldsTheModemsOutputOnThePlainLine) {
  modem.setRts(false);
  EXPECT_EQ(send("AT\r"), "");
  modem.setRts(true);
  EXPECT_EQ(take(), "\r\nOK\r\n");
}

TEST_F(PacketData, NetworkEndsThePacketCall) {
  send("ATD*99#\r");
  EXPECT_EQ(advance(300), "\r\nCONNECT\r\n");
  modem.dropDataCall();
  EXPECT_EQ(take(), "\r\nNO CARRIER\r\n");
  EXPECT_EQ(send("AT\r"), "\r\nOK\r\n");
}

}  // namespace
}  // namespace hdk::sim::testing
