// Calls as the network and the remote party move them, with +CLCC checked at
// every step, and the 27.007 +CHLD operations.

#include "ModemFixture.h"

namespace hdk::sim::testing {
namespace {

class Calls : public ModemFixture {
protected:
  Calls() {
    bringUp();
    send("AT+CMEE=1;+CLIP=1;+COLP=1;+CCWA=1;_QBBCCI=1\r");
  }
  std::string clcc() { return send("AT+CLCC\r"); }
  static std::string list(const std::string& lines) { return "\r\n" + lines + "\r\n\r\nOK\r\n"; }
};

TEST_F(Calls, DialConnectHoldJoinAndRelease) {
  EXPECT_EQ(send("ATD+15550111;\r"), "\r\nOK\r\n");
  EXPECT_EQ(clcc(), list("+CLCC: 1,0,2,0,0,\"+15550111\",145"));
  advance(1000);
  EXPECT_EQ(clcc(), list("+CLCC: 1,0,3,0,0,\"+15550111\",145"));
  modem.remoteAnswer();
  EXPECT_EQ(take(), "\r\n+COLP: \"+15550111\",145\r\n\r\n_QBBCC: 1\r\n");
  EXPECT_EQ(clcc(), list("+CLCC: 1,0,0,0,0,\"+15550111\",145"));

  // The host holds the first call and dials a second one on the same line.
  EXPECT_EQ(send("AT+CHLD=2;D5550122i;\r"), "\r\nOK\r\n");
  EXPECT_EQ(clcc(), list("+CLCC: 1,0,1,0,0,\"+15550111\",145\r\n+CLCC: 2,0,2,0,0,\"5550122\",129"));
  modem.remoteAnswer();
  take();
  EXPECT_EQ(clcc(), list("+CLCC: 1,0,1,0,0,\"+15550111\",145\r\n+CLCC: 2,0,0,0,0,\"5550122\",129"));

  EXPECT_EQ(send("AT+CHLD=3\r"), "\r\nOK\r\n");
  EXPECT_EQ(clcc(), list("+CLCC: 1,0,0,0,1,\"+15550111\",145\r\n+CLCC: 2,0,0,0,1,\"5550122\",129"));
  EXPECT_EQ(send("AT+CHLD=22\r"), "\r\nOK\r\n");  // private talk with call 2
  EXPECT_EQ(clcc(), list("+CLCC: 1,0,1,0,0,\"+15550111\",145\r\n+CLCC: 2,0,0,0,0,\"5550122\",129"));
  EXPECT_EQ(send("AT+CHLD=3;+CHLD=12\r"), "\r\nOK\r\n");
  EXPECT_EQ(clcc(), list("+CLCC: 1,0,0,0,0,\"+15550111\",145"));

  modem.remoteHangUp(1);
  EXPECT_EQ(take(), "\r\nNO CARRIER\r\n");
  EXPECT_EQ(clcc(), "\r\nOK\r\n");
}

TEST_F(Calls, IncomingCallRingsAndAWaitingCallIsSwappedIn) {
  output.clear();
  ASSERT_EQ(modem.incomingCall("+15550133"), 1);
  EXPECT_EQ(take(), "\r\nRING\r\n\r\n+CLIP: \"+15550133\",145\r\n");
  EXPECT_TRUE(modem.lines().ri);
  EXPECT_EQ(advance(1000), "");
  EXPECT_FALSE(modem.lines().ri);
  EXPECT_EQ(advance(2000), "\r\nRING\r\n\r\n+CLIP: \"+15550133\",145\r\n");
  EXPECT_EQ(clcc(), list("+CLCC: 1,1,4,0,0,\"+15550133\",145"));
  EXPECT_EQ(send("ATA\r"), "\r\nOK\r\n");
  EXPECT_EQ(advance(6000), "");  // no more rings once answered

  ASSERT_EQ(modem.incomingCall("5550144"), 2);
  EXPECT_EQ(take(), "\r\n+CCWA: \"5550144\",129,1\r\n");
  EXPECT_EQ(clcc(), list("+CLCC: 1,1,0,0,0,\"+15550133\",145\r\n+CLCC: 2,1,5,0,0,\"5550144\",129"));
  EXPECT_EQ(send("AT+CHLD=2\r"), "\r\nOK\r\n");
  EXPECT_EQ(clcc(), list("+CLCC: 1,1,1,0,0,\"+15550133\",145\r\n+CLCC: 2,1,0,0,0,\"5550144\",129"));
  EXPECT_EQ(send("AT+CHLD=1\r"), "\r\nOK\r\n");
  EXPECT_EQ(clcc(), list("+CLCC: 1,1,0,0,0,\"+15550133\",145"));
  EXPECT_EQ(send("ATH\r"), "\r\nOK\r\n");
  EXPECT_EQ(clcc(), "\r\nOK\r\n");
}

TEST_F(Calls, WithheldCallerAndRejectedWaitingCall) {
  output.clear();
  modem.incomingCall("", 1);
  EXPECT_EQ(take(), "\r\nRING\r\n\r\n+CLIP: \"\",128,,,,1\r\n");
  send("ATA\r");
  modem.incomingCall("", 2);
  EXPECT_EQ(take(), "\r\n+CCWA: \"\",128,1,,2\r\n");
  EXPECT_EQ(send("AT+CHLD=0\r"), "\r\nOK\r\n");  // busy for the waiting caller
  EXPECT_EQ(clcc(), list("+CLCC: 1,1,0,0,0,\"\",128"));
  // The far end of the call in progress hangs up: the waiting caller rings.
  modem.incomingCall("5550146");
  EXPECT_EQ(take(), "\r\n+CCWA: \"5550146\",129,1\r\n");
  modem.remoteHangUp(1);
  EXPECT_EQ(take(), "\r\nNO CARRIER\r\n\r\nRING\r\n\r\n+CLIP: \"5550146\",129\r\n");
  EXPECT_EQ(clcc(), list("+CLCC: 2,1,4,0,0,\"5550146\",129"));
  send("ATA\r");
  // With call waiting off the network turns a second caller away.
  EXPECT_EQ(send("AT+CCWA=1,0\r"), "\r\nOK\r\n");
  EXPECT_FALSE(modem.incomingCall("5550145"));
}

TEST_F(Calls, RemotePartyBusyOrGone) {
  send("ATD5550166;\r");
  modem.remoteBusy();
  EXPECT_EQ(take(), "\r\nBUSY\r\n\r\n_QBBCC: 0\r\n");
  send("ATD5550166;\r");
  modem.remoteHangUp(1);
  EXPECT_EQ(take(), "\r\nNO CARRIER\r\n\r\n_QBBCC: 0\r\n");
  EXPECT_EQ(clcc(), "\r\nOK\r\n");
}

TEST_F(Calls, AudioCommandsAndTheVendorCallList) {
  EXPECT_EQ(send("AT+VTS=\"5\"\r"), "\r\n+CME ERROR: 3\r\n");
  send("ATD5550177;\r");
  modem.remoteAnswer();
  take();
  EXPECT_EQ(send("AT+VTS=\"5\";+CLVL=7;+CMUT=1\r"), "\r\nOK\r\n");
  EXPECT_EQ(modem.core().device.tonesSent, "5");
  EXPECT_EQ(send("AT+CLVL?;+CMUT?\r"), "\r\n+CLVL: 7\r\n\r\n+CMUT: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CLVL=10\r"), "\r\n+CME ERROR: 50\r\n");
  EXPECT_EQ(send("AT_QLCC\r"), "\r\n_QLCC: 1,0,0,0,0\r\n\r\nOK\r\n");
}

// 27.007 C.2.11: the parameter is a list of <DTMF> and {<DTMF>,<duration>}
// parted by commas, each tone without its own duration played for the +VTD
// one (tenths of a second). A host's "send DTMF 123#" is AT+VTS=1,2,3,#.
TEST_F(Calls, TonesAreSentAsTheStandardListsThem) {
  send("ATD5550177;\r");
  modem.remoteAnswer();
  take();
  EXPECT_EQ(send("AT+VTS=?\r"), "\r\n+VTS: (0-9,#,*,A-D),(0-255)\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+VTD=?;+VTD?\r"), "\r\n(0-255)\r\n\r\n1\r\n\r\nOK\r\n");
  struct Case {
    const char* command;
    const char* tones;
    std::vector<int> tenths;
  };
  const Case cases[] = {
      {"AT+VTS=1,2,3,#", "123#", {1, 1, 1, 1}},
      {"AT+VTS={5,10}", "5", {10}},
      {"AT+VTS=1,2", "12", {1, 1}},
      {"AT+VTS=A,{*,3},\"0\"", "A*0", {1, 3, 1}},
      {"AT+VTS=\"9\"", "9", {1}},
      {"AT+VTS=4,25", "4", {25}},  // a lone number in second place is the duration
      {"AT+VTD=7;+VTS=8,9", "89", {7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    DeviceStatus& device = modem.core().device;
    device.tonesSent.clear();
    device.toneTenths.clear();
    EXPECT_EQ(send(std::string(c.command) + "\r"), "\r\nOK\r\n");
    EXPECT_EQ(device.tonesSent, c.tones);
    EXPECT_EQ(device.toneTenths, c.tenths);
  }
  EXPECT_EQ(send("AT+VTD?\r"), "\r\n7\r\n\r\nOK\r\n");
  // Malformed lists send no tone at all.
  modem.core().device.tonesSent.clear();
  for (const char* bad : {"AT+VTS=3,x", "AT+VTS={5}", "AT+VTS={5,256}", "AT+VTS=1,,2", "AT+VTS={1,2", "AT+VTS=E",
                          "AT+VTS=", "AT+VTD=256"}) {
    EXPECT_EQ(send(std::string(bad) + "\r"), "\r\n+CME ERROR: 50\r\n") << bad;
  }
  // A dual tone of free frequencies is not sent in GSM.
  EXPECT_EQ(send("AT+VTS=[697,1209,10]\r"), "\r\n+CME ERROR: 4\r\n");
  EXPECT_EQ(modem.core().device.tonesSent, "");
}

// A ring and the caller's number it comes with reach the host as one burst.
TEST_F(Calls, ARingAndItsCallerLeaveInOneWrite) {
  send("AT+CRC=1\r");
  writes = 0;
  output.clear();
  modem.incomingCall("+15550133");
  EXPECT_EQ(take(), "\r\n+CRING: VOICE\r\n\r\n+CLIP: \"+15550133\",145\r\n");
  EXPECT_EQ(writes, 1);
  send("AT+CRC=0\r");
  writes = 0;
  EXPECT_EQ(advance(3000), "\r\nRING\r\n\r\n+CLIP: \"+15550133\",145\r\n");
  EXPECT_EQ(writes, 1);
}

TEST_F(Calls, NetworkLossEndsTheCalls) {
  send("ATD5550188;\r");
  modem.remoteAnswer();
  take();
  modem.loseNetwork();
  EXPECT_EQ(take(), "\r\nNO CARRIER\r\n");
  EXPECT_EQ(send("ATD5550188;\r"), "\r\n+CME ERROR: 30\r\n");
  EXPECT_EQ(send("ATD112;\r"), "\r\nOK\r\n");  // emergency calls need no network registration
}

}  // namespace
}  // namespace hdk::sim::testing
