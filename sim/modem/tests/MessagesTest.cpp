// 27.005 text mode: the "> " flow of +CMGS, delivery as +CNMI says, reading,
// listing and deleting, status reports and cell broadcast.

#include "ModemFixture.h"

namespace hdk::sim::testing {
namespace {

class Messages : public ModemFixture {
protected:
  Messages() {
    bringUp();
    send("AT+CMEE=1;+CMGF=1;+CSDH=1\r");
  }
};

TEST_F(Messages, SendPromptsAfterEveryCarriageReturnAndAnswersCtrlZ) {
  EXPECT_EQ(send("AT+CMGS=\"+15550111\"\r"), "\r\n> ");
  EXPECT_EQ(send("1/2 Hello\r"), "\r\n> ");
  EXPECT_EQ(send("World\x1A"), "");
  EXPECT_EQ(advance(500), "\r\n+CMGS: 0\r\n\r\nOK\r\n");
  ASSERT_EQ(modem.core().messages.sent.size(), 1u);
  EXPECT_EQ(modem.core().messages.sent[0].text, "1/2 Hello\rWorld");
  EXPECT_EQ(modem.core().messages.sent[0].address, "+15550111");
  // The reference counts on; a line queued meanwhile runs after the result.
  send("AT+CMGS=\"5550112\"\r");
  EXPECT_EQ(send(std::string("x\x1A") + "AT\r"), "");
  EXPECT_EQ(advance(500), "\r\n+CMGS: 1\r\n\r\nOK\r\n\r\nOK\r\n");
}

TEST_F(Messages, EscapeCancelsAndEchoShowsTheText) {
  send("AT+CMGS=\"+15550111\"\r");
  EXPECT_EQ(send("never\x1B"), "\r\nOK\r\n");
  EXPECT_TRUE(modem.core().messages.sent.empty());
  send("ATE1\r");
  EXPECT_EQ(send("AT+CMGS=\"1\"\r"), "AT+CMGS=\"1\"\r\r\n> ");
  EXPECT_EQ(send("ab\b"), "ab\b");
  send("\x1B");
}

TEST_F(Messages, NoPromptAfterCarriageReturnWhenSwitchedOff) {
  modem.core().behaviour.promptAfterCarriageReturn = false;
  send("AT+CMGS=\"+15550111\"\r");
  EXPECT_EQ(send("line\r"), "");
  send("\x1B");
}

TEST_F(Messages, SendFailuresAreCmsErrors) {
  modem.core().behaviour.failNextSend = 500;
  send("AT+CMGS=\"+15550111\"\r");
  EXPECT_EQ(send("x\x1A"), "\r\n+CMS ERROR: 500\r\n");
  send("AT+CSCA=\"\"\r");
  send("AT+CMGS=\"+15550111\"\r");
  EXPECT_EQ(send("x\x1A"), "\r\n+CMS ERROR: 330\r\n");
  send("AT+CSCA=\"+15550199\"\r");
  modem.loseNetwork();
  send("AT+CMGS=\"+15550111\"\r");
  EXPECT_EQ(send("x\x1A"), "\r\n+CMS ERROR: 331\r\n");
  EXPECT_EQ(send("AT+CMGS=\"+15550111\"\r"), "\r\n> ");
  EXPECT_EQ(send(std::string(161, 'a') + "\x1A"), "\r\n+CMS ERROR: 305\r\n");
}

TEST_F(Messages, IncomingMessageIsIndicatedStoredReadAndDeleted) {
  EXPECT_EQ(send("AT+CNMI=1,1,2,1\r"), "\r\nOK\r\n");
  modem.deliverMessage("+15550133", "Hi");
  EXPECT_EQ(take(), "\r\n+CMTI: \"SM\",1\r\n");
  const std::string header = "\"+15550133\",,\"26/12/14,17:45:00+04\",145,4,0,0,\"+15550199\",145,2\r\nHi";
  EXPECT_EQ(send("AT+CPMS?\r"), "\r\n+CPMS: \"SM\",1,30,\"SM\",1,30,\"SM\",1,30\r\n\r\nOK\r\n");
  // The host lists unread messages in PDU mode; the PDU was assembled by hand.
  EXPECT_EQ(send("AT+CMGF=0;+CMGL=0;+CMGF=1\r"),
            "\r\n+CMGL: 1,0,,19\r\n0591515510990408915155103300006221417154004002C834\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGR=1\r"), "\r\n+CMGR: \"REC READ\"," + header + "\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGL=\"ALL\"\r"),
            "\r\n+CMGL: 1,\"REC READ\",\"+15550133\",,\"26/12/14,17:45:00+04\",145,2\r\nHi\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGD=1\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGR=1\r"), "\r\n+CMS ERROR: 321\r\n");
  EXPECT_EQ(send("AT+CMGD=31\r"), "\r\n+CMS ERROR: 321\r\n");
}

TEST_F(Messages, StoredDraftIsSentFromStorageAndPduModeSends) {
  EXPECT_EQ(send("AT+CMGW=\"+15550111\"\r"), "\r\n> ");
  EXPECT_EQ(send("Draft\x1A"), "\r\n+CMGW: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGR=1\r"),
            "\r\n+CMGR: \"STO UNSENT\",\"+15550111\",,145,17,0,0,167,\"+15550199\",145,5\r\nDraft\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMSS=1\r"), "");
  EXPECT_EQ(advance(500), "\r\n+CMSS: 0\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGL=\"STO SENT\"\r").find("+CMGL: 1,\"STO SENT\""), 2u);
  EXPECT_EQ(send("AT+CMSS=2\r"), "\r\n+CMS ERROR: 321\r\n");
  // PDU mode: the length, then the PDU in hexadecimal.
  send("AT+CMGF=0\r");
  EXPECT_EQ(send("AT+CMGS=16\r"), "\r\n> ");
  EXPECT_EQ(send("0011000B915155101160F10000AA02C834\x1A"), "");
  EXPECT_EQ(advance(500), "\r\n+CMGS: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGS=16\r"), "\r\n> ");
  EXPECT_EQ(send("not hex\x1A"), "\r\n+CMS ERROR: 304\r\n");
  EXPECT_EQ(modem.core().messages.sent.size(), 2u);
}

// With echo on, the text's end is echoed as well: a host that strips the
// echo waits for the Ctrl-Z (or ESC) before it reads the answer.
TEST_F(Messages, EchoOnEchoesTheTextAndTheCharacterThatEndsIt) {
  send("ATE1\r");
  EXPECT_EQ(send("AT+CMGS=\"+15550111\"\r"), "AT+CMGS=\"+15550111\"\r\r\n> ");
  EXPECT_EQ(send("Hi\x1A"), "Hi\x1A");
  EXPECT_EQ(advance(500), "\r\n+CMGS: 0\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGS=\"+15550111\"\r"), "AT+CMGS=\"+15550111\"\r\r\n> ");
  EXPECT_EQ(send("No\x1B"), "No\x1B\r\nOK\r\n");
}

// The network reads a PDU-mode submission (23.040 SMS-SUBMIT); the PDUs were
// assembled by hand.
TEST_F(Messages, PduModeSubmissionsAreReadByTheNetwork) {
  struct Case {
    const char* pdu;
    int length;           // of the TPDU, as +CMGS announces it
    const char* address;  // nothing: refused as malformed
    std::string text;
  };
  const Case cases[] = {
      // Relative validity period, 7-bit "Hi".
      {"0011000B915155101160F10000AA02C834", 16, "+15550111061", "Hi"},
      // A service-centre address, no validity period, UCS2 "Üü", a
      // national number of odd length.
      {"0591515510990100078155050" "1F600080400DC00FC", 15, "5550106", std::string("\0\xDC\0\xFC", 4)},
      // An SMS-DELIVER is no submission.
      {"000000078155050" "1F6000000", 11, nullptr, ""},
      // Five septets announced, two octets given.
      {"0011000B915155101160F10000AA05C834", 16, nullptr, ""},
  };
  send("AT+CMGF=0\r");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pdu);
    EXPECT_EQ(send("AT+CMGS=" + std::to_string(c.length) + "\r"), "\r\n> ");
    const std::size_t before = modem.core().messages.sent.size();
    const std::string answer = send(std::string(c.pdu) + "\x1A");
    if (!c.address) {
      EXPECT_EQ(answer, "\r\n+CMS ERROR: 304\r\n");
      EXPECT_EQ(modem.core().messages.sent.size(), before);
      continue;
    }
    advance(500);
    ASSERT_EQ(modem.core().messages.sent.size(), before + 1);
    EXPECT_EQ(modem.core().messages.sent.back().address, c.address);
    EXPECT_EQ(modem.core().messages.sent.back().text, c.text);
  }
}

TEST_F(Messages, DirectDeliveryAndHexData) {
  send("AT+CNMI=2,2,0,0\r");
  modem.deliverMessage("5550144", "Hello");
  EXPECT_EQ(take(), "\r\n+CMT: \"5550144\",,\"26/12/14,17:45:00+04\",129,4,0,0,\"+15550199\",145,5\r\nHello\r\n");
  // UCS2 and a user-data header are shown as hexadecimal in text mode.
  modem.deliverMessage("5550144", std::string("\x00" "A", 2), 8);
  EXPECT_EQ(take(), "\r\n+CMT: \"5550144\",,\"26/12/14,17:45:00+04\",129,4,0,8,\"+15550199\",145,2\r\n0041\r\n");
  // Class 2 goes to the SIM even with <mt> 2.
  modem.deliverMessage("5550144", "sim", 0x12);
  EXPECT_EQ(take(), "\r\n+CMTI: \"SM\",1\r\n");
  send("AT+CSDH=0\r");
  modem.deliverMessage("5550144", "short");
  EXPECT_EQ(take(), "\r\n+CMT: \"5550144\",,\"26/12/14,17:45:00+04\"\r\nshort\r\n");
}

TEST_F(Messages, StatusReportAndCellBroadcast) {
  send("AT+CNMI=1,1,2,1\r");
  // The report carries the time the centre took the message and the time it
  // was discharged (23.040 9.2.2.3).
  send("AT+CMGS=\"+15550111\"\r");
  send("Hi\x1A");
  EXPECT_EQ(advance(500), "\r\n+CMGS: 0\r\n\r\nOK\r\n");
  advance(4500);
  modem.statusReport(0, 0, "+15550111");
  EXPECT_EQ(take(), "\r\n+CDS: 6,0,\"+15550111\",145,\"26/12/14,17:45:00+04\",\"26/12/14,17:45:05+04\",0\r\n");
  modem.statusReport(6, 0x41, "");
  EXPECT_EQ(take(), "\r\n+CDS: 6,6,,,\"26/12/14,17:45:05+04\",\"26/12/14,17:45:05+04\",65\r\n");

  EXPECT_EQ(send("AT+CSCB=0,\"50\"\r"), "\r\nOK\r\n");
  modem.broadcastPage(4660, 50, 1, 1, 1, "News");
  EXPECT_EQ(take(), "\r\n+CBM: 4660,50,1,1,1\r\nNews\r\n");
  modem.broadcastPage(4660, 51, 1, 1, 1, "Other");
  EXPECT_EQ(take(), "");
  EXPECT_EQ(send("AT+CSCB=1,\"0-999\",\"0-15\";+CSCB=0,\"50,320-478\",\"15\";+CSCB?\r"),
            "\r\n+CSCB: 0,\"50,320-478\",\"15-255\"\r\n\r\nOK\r\n");
  modem.broadcastPage(1, 50, 1, 1, 1, "German");
  EXPECT_EQ(take(), "");
  EXPECT_EQ(send("AT+CSCB=0;+CSCB?\r"), "\r\n+CSCB: 0,\"50,320-478\",\"15-255\"\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CSCB=0,\"70000\"\r"), "\r\n+CMS ERROR: 303\r\n");
}

// The centre stamps each message with the network's time when it sends it
// (23.040 9.2.3.11): the stamps move with the clock, across a day and a year.
TEST_F(Messages, TheCentreStampsEachMessageWithTheNetworksTime) {
  send("AT+CNMI=2,2,0,0;+CSDH=0\r");
  const auto cmt = [](const std::string& stamp, const std::string& text) {
    return "\r\n+CMT: \"+15550133\",,\"" + stamp + "\"\r\n" + text + "\r\n";
  };
  modem.deliverMessage("+15550133", "one");
  EXPECT_EQ(take(), cmt("26/12/14,17:45:00+04", "one"));
  advance(((17 * 24 + 6) * 60 + 15) * 60 * 1000 + 1999);  // 17 days, 6 h 15 min and 1.999 s
  modem.deliverMessage("+15550133", "two");
  EXPECT_EQ(take(), cmt("27/01/01,00:00:01+04", "two"));
  // In PDU mode the same stamp is the TP-SCTS octets, swapped semi-octets.
  send("AT+CMGF=0\r");
  modem.deliverMessage("+15550133", "Hi");
  EXPECT_EQ(take(), "\r\n+CMT: ,19\r\n0591515510990408915155103300007210100000104002C834\r\n");
  // A stamp the network gives is kept as given.
  send("AT+CMGF=1\r");
  modem.deliverMessage("+15550133", "old", 0, 4, "25/06/30,08:15:00-16");
  EXPECT_EQ(take(), cmt("25/06/30,08:15:00-16", "old"));
}

using MessagesBeforeTheSim = ModemFixture;

TEST_F(MessagesBeforeTheSim, CommandsReportTheSimState) {
  send("ATE0;+CMGF=1\r");
  EXPECT_EQ(send("AT+CMGR=1\r"), "\r\n+CMS ERROR: 311\r\n");
  send("AT+CPIN=\"1234\"\r");
  EXPECT_EQ(send("AT+CPMS?\r"), "\r\n+CMS ERROR: 314\r\n");  // files not read yet
  advance(2000);
  EXPECT_EQ(send("AT+CPMS?\r"), "\r\n+CPMS: \"SM\",0,30,\"SM\",0,30,\"SM\",0,30\r\n\r\nOK\r\n");
}

// A message for the SIM's storage that the network sends before the SIM's
// files are read cannot be stored: the network delivers it once they are.
TEST_F(MessagesBeforeTheSim, AMessageSentBeforeTheFilesAreReadComesOnceTheyAre) {
  send("ATE0;+CMGF=1;+CNMI=1,1,2,1\r");
  send("AT+CPIN=\"1234\"\r");
  modem.deliverMessage("+15550133", "Early");
  EXPECT_EQ(take(), "");
  EXPECT_EQ(send("AT+CMGR=1\r"), "\r\n+CMS ERROR: 314\r\n");
  EXPECT_EQ(advance(2000), "\r\n+CMTI: \"SM\",1\r\n");
  EXPECT_NE(send("AT+CMGR=1\r").find("\r\nEarly\r\n\r\nOK\r\n"), std::string::npos);
}

}  // namespace
}  // namespace hdk::sim::testing
