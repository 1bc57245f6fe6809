// What hosts other than ours ask of a 27.007/27.005 modem: the character set
// of texts, the message service, and restricted access to the SIM's files.

#include "ModemFixture.h"

namespace hdk::sim::testing {
namespace {

class HostInterface : public ModemFixture {
protected:
  HostInterface() {
    bringUp();
    send("AT+CMEE=1\r");
  }
};

TEST_F(HostInterface, CharacterSetsConvertPhoneBookAndUssdTexts) {
  EXPECT_EQ(send("AT+CSCS=?\r"), "\r\n+CSCS: (\"GSM\",\"IRA\",\"8859-1\",\"UCS2\",\"HEX\")\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CSCS?\r"), "\r\n+CSCS: \"GSM\"\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CSCS=\"PCCP437\"\r"), "\r\n+CME ERROR: 4\r\n");

  // Written as UCS2 ("Zoé" and a euro sign), kept in the default alphabet,
  // read back in each set.
  ASSERT_EQ(send("AT+CSCS=\"UCS2\"\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CPBW=5,\"+15550111\",145,\"005A006F00E920AC\"\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CPBW=6,\"1\",129,\"4E2D\"\r"), "\r\n+CME ERROR: 25\r\n");  // not in the alphabet
  EXPECT_EQ(send("AT+CPBW=6,\"1\",129,\"005\"\r"), "\r\n+CME ERROR: 25\r\n");
  EXPECT_EQ(send("AT+CPBR=5\r"), "\r\n+CPBR: 5,\"+15550111\",145,\"005A006F00E920AC\"\r\n\r\nOK\r\n");
  send("AT+CSCS=\"IRA\"\r");
  EXPECT_EQ(send("AT+CPBR=5\r"), "\r\n+CPBR: 5,\"+15550111\",145,\"Zo??\"\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CPBF=\"Zo\"\r").substr(0, 11), "\r\n+CPBF: 5,");
  send("AT+CSCS=\"GSM\"\r");
  EXPECT_EQ(send("AT+CPBR=5\r"), std::string("\r\n+CPBR: 5,\"+15550111\",145,\"Zo\x05\x1B\x65\"\r\n\r\nOK\r\n"));

  // A USSD answer in the default alphabet comes in the host's set.
  send("AT+CSCS=\"UCS2\"\r");
  modem.setUssdAnswer("*100#", 0, "Hi");
  EXPECT_EQ(send("AT+CUSD=1,\"002A0031003000300023\",15\r"), "\r\nOK\r\n");
  EXPECT_EQ(advance(500), "\r\n+CUSD: 0,\"00480069\",15\r\n");
}

TEST_F(HostInterface, MessageServiceIsReportedAndSelected) {
  EXPECT_EQ(send("AT+CSMS=?\r"), "\r\n+CSMS: (0,1)\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CSMS?\r"), "\r\n+CSMS: 0,1,1,1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CSMS=1\r"), "\r\n+CSMS: 1,1,1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CSMS?\r"), "\r\n+CSMS: 1,1,1,1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CSMS=2\r"), "\r\n+CMS ERROR: 303\r\n");
}

// Before the PIN only the ICCID, read always (51.011 10.1.1), is given; the
// card refuses the other files (98 04) and knows none it does not hold.
class SimWaitingForPin : public ModemFixture {};

TEST_F(SimWaitingForPin, RestrictedSimAccessGivesOnlyTheIccid) {
  send("ATE0;+CMEE=1\r");
  struct Case {
    const char* line;
    const char* answer;
  };
  const Case cases[] = {
      {"AT+CRSM=176,12258,0,0,10", "+CRSM: 144,0,\"980001214365870921F3\""},
      {"AT+CRSM=192,12258", "+CRSM: 144,0,\"0000000A2FE204000F004401020000\""},
      {"AT+CRSM=176,28423,0,0,9", "+CRSM: 152,4"},
      {"AT+CRSM=176,20272,0,0,1", "+CRSM: 148,4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(send(std::string(c.line) + "\r"), std::string("\r\n") + c.answer + "\r\n\r\nOK\r\n") << c.line;
  }
  EXPECT_EQ(send("AT+CPIN?\r"), "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
}

TEST_F(HostInterface, RestrictedSimAccessReadsTheFilesTheSimHolds) {
  struct Case {
    const char* line;
    const char* answer;
  };
  const Case cases[] = {
      // ICCID, IMSI (parity 9 beside the first digit), SPN.
      {"AT+CRSM=176,12258,0,0,10", "+CRSM: 144,0,\"980001214365870921F3\""},
      {"AT+CRSM=176,28423,0,0,9", "+CRSM: 144,0,\"080910101032547698\""},
      {"AT+CRSM=176,28486,0,0,17", "+CRSM: 144,0,\"0054657374204E6574776F726B204F6E65\""},
      // The file's description: 17 octets, transparent.
      {"AT+CRSM=192,28486", "+CRSM: 144,0,\"000000116F46040011004401020000\""},
      // MSISDN record 1: "Own", +15550100.
      {"AT+CRSM=178,28480,1,4,28",
       "+CRSM: 144,0,\"4F776EFFFFFFFFFFFFFFFFFFFFFF059151551000FFFFFFFFFFFFFFFF\""},
      {"AT+CRSM=178,28474,1,4,28", "+CRSM: 144,0,\"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\""},
      {"AT+CRSM=178,28474,251,4,28", "+CRSM: 148,2"},
      {"AT+CRSM=176,12258,0,20,1", "+CRSM: 107,0"},
      {"AT+CRSM=176,20272,0,0,1", "+CRSM: 148,4"},
      {"AT+CRSM=214,28486,0,0,1,\"00\"", "+CRSM: 109,0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(send(std::string(c.line) + "\r"), std::string("\r\n") + c.answer + "\r\n\r\nOK\r\n") << c.line;
  }
  // A message on the SIM: its record starts with the status (3: unread).
  modem.deliverMessage("+15550177", "Hi");
  const std::string sms = send("AT+CRSM=178,28476,1,4,176\r");
  EXPECT_EQ(sms.substr(0, 18), "\r\n+CRSM: 144,0,\"03");
  EXPECT_EQ(sms.size(), 2u + 14 + 352 + 1 + 2 + 6);
}

// A card whose records take time to read: the answer follows the read, and a
// card taken out meanwhile answers with its error.
class SlowSimRead : public ModemFixture {
protected:
  static ModemSettings slowRead() {
    ModemSettings settings;
    settings.phoneBookReadDelay = Milliseconds(300);
    return settings;
  }
  SlowSimRead() : ModemFixture(slowRead()) {
    bringUp();
    send("AT+CMEE=1\r");
    modem.core().sim.book("SM").write(2, PhoneBookEntry{"+15550111", 145, "Anne"});
  }
};

TEST_F(SlowSimRead, TheAnswerComesOnceTheRecordsAreRead) {
  EXPECT_EQ(send("AT+CPBR=1,3\r"), "");
  EXPECT_EQ(advance(299), "");
  EXPECT_EQ(advance(1), "\r\n+CPBR: 2,\"+15550111\",145,\"Anne\"\r\n\r\nOK\r\n");
}

TEST_F(SlowSimRead, ACardTakenOutDuringTheReadAnswersWithItsError) {
  EXPECT_EQ(send("AT+CPBR=1,3\r"), "");
  modem.removeSim();
  // The card's removal may be announced first.
  const std::string answer = advance(300);
  EXPECT_NE(answer.find("\r\n+CME ERROR: 10\r\n"), std::string::npos) << answer;
}

}  // namespace
}  // namespace hdk::sim::testing
