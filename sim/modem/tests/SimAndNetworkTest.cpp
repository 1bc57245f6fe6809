// The SIM's secrets, registration and operator selection, and the vendor
// lines whose answers follow what the control side sets.

#include "ModemFixture.h"

#include "modem/GsmPacking.h"

namespace hdk::sim::testing {
namespace {

class SimAndNetwork : public ModemFixture {
protected:
  SimAndNetwork() { send("ATE0;+CMEE=1\r"); }
};

TEST_F(SimAndNetwork, PinRetriesCountDownToPukAndPukSetsANewPin) {
  EXPECT_EQ(send("AT+CPIN?\r"), "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CPIN=\"0000\"\r"), "\r\n+CME ERROR: 16\r\n");
  EXPECT_EQ(send("AT+CPIN=\"0000\"\r"), "\r\n+CME ERROR: 16\r\n");
  EXPECT_EQ(send("AT+CPIN?\r"), "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CPIN=\"0000\"\r"), "\r\n+CME ERROR: 16\r\n");
  EXPECT_EQ(send("AT+CPIN?\r"), "\r\n+CPIN: SIM PUK\r\n\r\nOK\r\n");
  // Commands that need the SIM now report the PUK.
  EXPECT_EQ(send("AT+CIMI\r"), "\r\n+CME ERROR: 12\r\n");
  EXPECT_EQ(send("AT+CPIN=\"1234\"\r"), "\r\n+CME ERROR: 50\r\n");  // a PUK needs the new PIN
  EXPECT_EQ(send("AT+CPIN=\"11111111\",\"4321\"\r"), "\r\n+CME ERROR: 16\r\n");
  EXPECT_EQ(modem.core().sim.pukAttemptsLeft(), 9);
  EXPECT_EQ(send("AT+CPIN=\"12345678\",\"4321\"\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CPIN?\r"), "\r\n+CPIN: READY\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CPIN=\"4321\"\r"), "\r\n+CME ERROR: 3\r\n");  // nothing is asked for
  EXPECT_EQ(send("AT+CIMI\r"), "\r\n001010123456789\r\n\r\nOK\r\n");
  // After a restart the new PIN is the one asked for.
  modem.crash();
  EXPECT_EQ(modem.core().sim.state(), SimCard::State::PinRequired);
  EXPECT_EQ(modem.core().sim.enterPin("4321"), 0);
}

TEST_F(SimAndNetwork, SimFilesAndRegistrationFollowThePin) {
  send("AT+CREG=1\r");
  EXPECT_EQ(send("AT_QBLS\r"), "\r\n_QBLS: 1,0,0\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CREG?\r"), "\r\n+CREG: 1,0\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CPIN=\"1234\"\r"), "\r\n+CREG: 2\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT_QBLS\r"), "\r\n_QBLS: 1,0,0\r\n\r\nOK\r\n");
  // The network registers the SIM's identity: "registered" comes only once
  // the SIM's files are read, and a command sent before it still finds the
  // SIM busy (27.005 3.2.5 error 314).
  EXPECT_EQ(advance(1999), "");
  EXPECT_EQ(send("AT+CREG?;+CPMS?\r"), "\r\n+CREG: 1,2\r\n\r\n+CMS ERROR: 314\r\n");
  EXPECT_EQ(advance(1), "\r\n+CREG: 1\r\n");
  EXPECT_EQ(send("AT+CPMS?\r"), "\r\n+CPMS: \"SM\",0,30,\"SM\",0,30,\"SM\",0,30\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT_QBLS\r"), "\r\n_QBLS: 1,1,1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CREG=2;+CREG?\r"), "\r\n+CREG: 2,1,\"1A2B\",\"00C3\"\r\n\r\nOK\r\n");
}

TEST_F(SimAndNetwork, SignalAndOperatorQueryAsTheHostSendsIt) {
  bringUp();
  EXPECT_EQ(send("AT+CSQ;+COPS=3,2;+COPS?;+COPS=3,1;+COPS?\r"),
            "\r\n+CSQ: 20,0\r\n\r\n+COPS: 0,2,\"00101\"\r\n\r\n+COPS: 0,1,\"TestNet1\"\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+COPS=?\r"),
            "\r\n+COPS: (2,\"Test Network One\",\"TestNet1\",\"00101\"),(1,\"Test Network Two\",\"TestNet2\",\"00102\"),"
            "(3,\"Barred Network\",\"Barred\",\"00103\"),,(0-4),(0-2)\r\n\r\nOK\r\n");
}

TEST_F(SimAndNetwork, ManualSelectionRegistersOrRefuses) {
  bringUp();
  send("AT+CREG=1\r");
  EXPECT_EQ(send("AT+COPS=1,2,\"00102\"\r"), "\r\n+CREG: 2\r\n\r\n+CREG: 5\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+COPS?\r"), "\r\n+COPS: 1,2,\"00102\"\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+COPS=1,2,\"00103\"\r"), "\r\n+CME ERROR: 32\r\n");
  EXPECT_EQ(send("AT+COPS=1,2,\"99999\"\r"), "\r\n+CME ERROR: 30\r\n");
  EXPECT_EQ(send("AT+COPS=0\r"), "\r\n+CREG: 2\r\n\r\nOK\r\n");
  EXPECT_EQ(advance(1500), "\r\n+CREG: 1\r\n");
  EXPECT_EQ(send("AT+COPS=0,0;+COPS?\r"), "\r\n+COPS: 0,0,\"Test Network One\"\r\n\r\nOK\r\n");
}

TEST_F(SimAndNetwork, NetworkLossAndReturn) {
  bringUp();
  send("AT+CREG=1\r");
  output.clear();
  modem.loseNetwork();
  EXPECT_EQ(take(), "\r\n+CREG: 2\r\n");
  EXPECT_EQ(send("AT+CSQ\r"), "\r\n+CSQ: 99,99\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+COPS?\r"), "\r\n+COPS: 0\r\n\r\nOK\r\n");
  EXPECT_EQ(advance(5000), "");
  modem.returnNetwork();
  EXPECT_EQ(advance(1500), "\r\n+CREG: 1\r\n");

  // With the operator chosen by hand the modem searches no other one.
  EXPECT_EQ(send("AT+COPS=1,2,\"00102\"\r"), "\r\n+CREG: 2\r\n\r\n+CREG: 5\r\n\r\nOK\r\n");
  modem.loseNetwork();
  EXPECT_EQ(take(), "\r\n+CREG: 0\r\n");
  EXPECT_EQ(send("AT+COPS?\r"), "\r\n+COPS: 1\r\n\r\nOK\r\n");
  modem.returnNetwork();
  EXPECT_EQ(advance(1500), "\r\n+CREG: 2\r\n\r\n+CREG: 5\r\n");
}

// A host that asks for full functionality on every connect keeps its
// registration; leaving full functionality and coming back registers anew.
TEST_F(SimAndNetwork, FullFunctionalityAgainChangesNothing) {
  bringUp();
  send("AT+CREG=1;+CGREG=1\r");
  EXPECT_EQ(send("AT+CFUN=1\r"), "\r\nOK\r\n");
  EXPECT_EQ(advance(2000), "");
  EXPECT_EQ(send("AT+CREG?;+CFUN?\r"), "\r\n+CREG: 1,1\r\n\r\n+CFUN: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("ATD5550188;\r"), "\r\nOK\r\n");
  send("ATH\r");
  EXPECT_EQ(send("AT+CFUN=4\r"), "\r\n+CREG: 0\r\n\r\n+CGREG: 0\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CFUN=1\r"), "\r\n+CREG: 2\r\n\r\n+CGREG: 2\r\n\r\nOK\r\n");
  EXPECT_EQ(advance(1500), "\r\n+CREG: 1\r\n\r\n+CGREG: 1\r\n");
}

// 27.007 8.15: the clock reads the network's time until the host sets it,
// then runs on from what was set, across the end of February.
TEST_F(SimAndNetwork, TheClockIsReadSetAndKeepsRunning) {
  EXPECT_EQ(send("AT+CCLK=?\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CCLK?\r"), "\r\n+CCLK: \"26/12/14,17:44:55+04\"\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CCLK=\"28/02/28,23:59:58-20\"\r"), "\r\nOK\r\n");
  advance(1999);
  EXPECT_EQ(send("AT+CCLK?\r"), "\r\n+CCLK: \"28/02/28,23:59:59-20\"\r\n\r\nOK\r\n");
  advance(1);
  EXPECT_EQ(send("AT+CCLK?\r"), "\r\n+CCLK: \"28/02/29,00:00:00-20\"\r\n\r\nOK\r\n");  // a leap year
  // A time that does not exist or is not in the form is refused and changes nothing.
  for (const char* bad : {"\"27/02/29,12:00:00+00\"", "\"26/13/01,12:00:00+00\"", "\"26/12/01,24:00:00+00\"",
                          "\"26/12/01,12:60:00+00\"", "\"26/12/01,12:00:00+49\"", "\"26/12/01,12:00:00\"",
                          "\"6/12/01,12:00:00+00\"", "26/12/01,12:00:00+00", ""}) {
    EXPECT_EQ(send(std::string("AT+CCLK=") + bad + "\r"), "\r\n+CME ERROR: 50\r\n") << bad;
  }
  EXPECT_EQ(send("AT+CCLK?\r"), "\r\n+CCLK: \"28/02/29,00:00:00-20\"\r\n\r\nOK\r\n");
}

// Every vendor line: the answer follows what the control side set.
TEST_F(SimAndNetwork, VendorLinesFollowTheControlledState) {
  bringUp();
  EXPECT_EQ(send("AT_QBSI=1;_QSQI=1;_QPDI=1;_QBBCCI=1\r"), "\r\nOK\r\n");
  struct Case {
    std::function<void()> control;
    const char* command;
    std::string expected;
  };
  const Case cases[] = {
      {[&] { modem.setBattery(40, 1); }, "AT+CBC\r", "\r\n_QBS: 40,1\r\n\r\n+CBC: 1,40\r\n\r\nOK\r\n"},
      {[&] { modem.setSignal(12, 3); }, "AT+CSQ\r", "\r\n_QSIGQ: 12,3\r\n\r\n+CSQ: 12,3\r\n\r\nOK\r\n"},
      {[&] { modem.setSignal(99, 99); }, "AT+CSQ\r", "\r\n_QSIGQ: 99,99\r\n\r\n+CSQ: 99,99\r\n\r\nOK\r\n"},
      {[] {}, "AT_QSBM=2;_QSBM?\r", "\r\n_QSBM: 2\r\n\r\nOK\r\n"},
      {[] {}, "AT_QSBM=6\r", "\r\n+CME ERROR: 50\r\n"},
      {[] {}, "AT_QFPV\r", "\r\n_QFPV: 2.31.07\r\n\r\nOK\r\n"},
      {[] {}, "AT_QHWV\r", "\r\n_QHWV: B2\r\n\r\nOK\r\n"},
      {[] {}, "AT_QBLS\r", "\r\n_QBLS: 1,1,1\r\n\r\nOK\r\n"},
      {[&] { modem.removeSim(); }, "AT_QBLS\r", "\r\n_QBLS: 2,0,0\r\n\r\nOK\r\n"},
      {[] {}, "AT_QVDC=50,1;_QIVC=1\r", "\r\nOK\r\n"},
      {[] {}, "AT_QVDC=5\r", "\r\n+CME ERROR: 50\r\n"},
      {[] {}, "AT_QIVC=0\r", "\r\nOK\r\n"},
      {[] {}, "AT_QCLNMI\r", "\r\nOK\r\n"},
      {[] {}, "AT+CCVM?\r", "\r\n+CCVM: 1,\"+15550123\"\r\n\r\nOK\r\n"},
      {[] {}, "AT_QLCC\r", "\r\nOK\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    output.clear();
    c.control();
    const std::string unsolicited = take();
    EXPECT_EQ(unsolicited + send(c.command), c.expected);
  }
  EXPECT_EQ(modem.core().device.vibratorLevel, 50);
  EXPECT_FALSE(modem.core().device.vibratorRunning);
  EXPECT_EQ(modem.core().device.clnmiRequests, 1);
}

TEST_F(SimAndNetwork, OperatorNameIsReportedPackedWhenEnabled) {
  bringUp();
  // "Test Network One" in the default alphabet, packed by hand.
  EXPECT_EQ(send("AT_QPONI=1\r"), "\r\n_QPON: 0,D4F29C0E7296E9F7B77C0D7ABACB,16\r\n\r\nOK\r\n");
  EXPECT_EQ(toHex(packSeptets("Test")), "D4F29C0E");
  EXPECT_EQ(toHex(packSeptets("1234567")), "31D98C56B3DD1A");  // the spare septet is CR
}

TEST_F(SimAndNetwork, PowerIndicationsAndSimInsertion) {
  bringUp();
  send("AT_QPDI=1;+CSMINS=1\r");
  output.clear();
  modem.removeSim();
  EXPECT_EQ(take(), "\r\n+CSMINS: 0\r\n");
  EXPECT_EQ(send("AT+CPIN?\r"), "\r\n+CME ERROR: 10\r\n");
  modem.insertSim();
  EXPECT_EQ(take(), "\r\n+CSMINS: 1\r\n");
  EXPECT_EQ(send("AT+CSMINS?\r"), "\r\n+CSMINS: 1,1\r\n\r\nOK\r\n");
  modem.powerDown();
  EXPECT_EQ(take(), "\r\n_QPD\r\n");
  EXPECT_EQ(send("AT\r"), "");
  modem.powerUp();
  // The firmware announces itself once the boot ROM has let it start: at the
  // end of the boot ROM's time, or at the host's first byte.
  EXPECT_EQ(take(), "");
  EXPECT_EQ(advance(300), "\r\n_QPU\r\n");
  EXPECT_EQ(send("AT\r"), "AT\r\r\nOK\r\n");
  // A reset by the reset line stops the firmware without a word.
  modem.reset();
  EXPECT_EQ(take(), "");
  EXPECT_EQ(send("AT\r"), "\r\n_QPU\r\nAT\r\r\nOK\r\n");

  // A power cycle brings no card into an empty holder.
  modem.removeSim();
  modem.powerDown();
  modem.powerUp();
  advance(300);
  output.clear();
  EXPECT_EQ(send("AT_QBLS\r"), "AT_QBLS\r\r\n_QBLS: 2,0,0\r\n\r\nOK\r\n");
}

}  // namespace
}  // namespace hdk::sim::testing
