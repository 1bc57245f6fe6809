// 27.005 exchanges outside host stacks rely on: messages written in PDU mode
// and given back as written, <stat> on writing, the host's character set in
// text mode, and phase 2+ acknowledgement of messages shown directly. Every
// PDU here was assembled by hand from 23.040.

#include "ModemFixture.h"

namespace hdk::sim::testing {
namespace {

class MessageExchanges : public ModemFixture {
protected:
  MessageExchanges() {
    bringUp();
    send("AT+CMEE=1;+CSDH=1\r");
  }
};

// An SMS-DELIVER from +15550133 ("Hi", 26/12/14 17:45:00 +1h) through the
// centre +15550199, and an SMS-SUBMIT to +15550111 with an absolute validity
// period and no centre address.
constexpr const char* kDeliverPdu = "0591515510990408915155103300006221417154004002C834";
constexpr const char* kSubmitPdu = "00190008915155101100006221417154004002C834";

TEST_F(MessageExchanges, PduModeWritesAreStoredAsGivenWithTheirStat) {
  send("AT+CMGF=0\r");
  EXPECT_EQ(send("AT+CMGW=19,1\r"), "\r\n> ");
  EXPECT_EQ(send(std::string(kDeliverPdu) + "\x1A"), "\r\n+CMGW: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGW=20,3\r"), "\r\n> ");
  EXPECT_EQ(send(std::string(kSubmitPdu) + "\x1A"), "\r\n+CMGW: 2\r\n\r\nOK\r\n");
  // A length other than the TPDU's, or no PDU at all, is refused.
  EXPECT_EQ(send("AT+CMGW=18\r"), "\r\n> ");
  EXPECT_EQ(send(std::string(kDeliverPdu) + "\x1A"), "\r\n+CMS ERROR: 304\r\n");
  EXPECT_EQ(send("AT+CMGW=3\r"), "\r\n> ");
  EXPECT_EQ(send("0501\x1A"), "\r\n+CMS ERROR: 304\r\n");

  EXPECT_EQ(send("AT+CMGR=1\r"), std::string("\r\n+CMGR: 1,,19\r\n") + kDeliverPdu + "\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGL=4\r"), std::string("\r\n+CMGL: 1,1,,19\r\n") + kDeliverPdu + "\r\n+CMGL: 2,3,,20\r\n" +
                                     kSubmitPdu + "\r\n\r\nOK\r\n");
  // Text mode reads the same message from its fields.
  send("AT+CMGF=1\r");
  EXPECT_EQ(send("AT+CMGR=1\r"),
            "\r\n+CMGR: \"REC READ\",\"+15550133\",,\"26/12/14,17:45:00+04\",145,4,0,0,\"+15550199\",145,2\r\nHi"
            "\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGL=\"STO SENT\"\r"), "\r\n+CMGL: 2,\"STO SENT\",\"+15550111\",,,145,2\r\nHi\r\n\r\nOK\r\n");
}

TEST_F(MessageExchanges, TextModeWritesHonourTheStat) {
  send("AT+CMGF=1\r");
  EXPECT_EQ(send("AT+CMGW=\"+15550133\",145,\"REC UNREAD\"\r"), "\r\n> ");
  EXPECT_EQ(send("In\x1A"), "\r\n+CMGW: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGW=\"5550111\",,\"STO SENT\"\r"), "\r\n> ");
  EXPECT_EQ(send("Out\x1A"), "\r\n+CMGW: 2\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGW=\"5550111\",,\"SENT\"\r"), "\r\n+CMS ERROR: 305\r\n");
  EXPECT_EQ(send("AT+CMGL=\"STO SENT\"\r"), "\r\n+CMGL: 2,\"STO SENT\",\"5550111\",,,129,3\r\nOut\r\n\r\nOK\r\n");
}

// Text mode gives no time stamp for a received message it writes: the
// modem's clock (+CCLK) dates it, a real date in its TP-SCTS (23.040
// 9.2.3.11) and not twelve zero semi-octets.
TEST_F(MessageExchanges, AReceivedMessageWrittenInTextModeIsDatedByTheModemsClock) {
  send("AT+CMGF=1;+CCLK=\"27/03/01,08:00:00-08\"\r");
  advance(2000);
  EXPECT_EQ(send("AT+CMGW=\"+15550133\",145,\"REC UNREAD\"\r"), "\r\n> ");
  EXPECT_EQ(send("Hi\x1A"), "\r\n+CMGW: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGL=\"REC UNREAD\"\r"),
            "\r\n+CMGL: 1,\"REC UNREAD\",\"+15550133\",,\"27/03/01,08:00:02-08\",145,2\r\nHi\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGF=0;+CMGR=1\r"),
            "\r\n+CMGR: 1,,19\r\n0591515510990408915155103300007230108000208802C834\r\n\r\nOK\r\n");
}

TEST_F(MessageExchanges, PduModeSendChecksTheAnnouncedLength) {
  send("AT+CMGF=0\r");
  EXPECT_EQ(send("AT+CMGS=15\r"), "\r\n> ");
  EXPECT_EQ(send("0011000B915155101160F10000AA02C834\x1A"), "\r\n+CMS ERROR: 304\r\n");
  EXPECT_EQ(send("AT+CMGS=16\r"), "\r\n> ");
  EXPECT_EQ(send("0011000B915155101160F10000AA02C834\x1A"), "");
  EXPECT_EQ(advance(500), "\r\n+CMGS: 0\r\n\r\nOK\r\n");
  ASSERT_EQ(modem.core().messages.sent.size(), 1u);
}

// What the host types after "> " and as <da> arrives at the network in the
// default alphabet, whatever the host's character set.
TEST_F(MessageExchanges, TextTypedInTheHostCharacterSetReachesTheNetwork) {
  struct Case {
    const char* set;
    const char* da;
    std::string text;
    std::string codes;  // 23.038 default alphabet; "" when refused
  };
  const Case cases[] = {
      {"IRA", "+15550111", "a@b$c_", std::string("a\0b\x02" "c\x11", 6)},
      {"8859-1", "+15550111", "a@\xE9", std::string("a\0\x05", 3)},
      {"UCS2", "002B00310035003500350030003100310031", "0061004000E920AC", std::string("a\0\x05\x1B\x65", 5)},
      {"HEX", "2B3135353530313131", "6100621B65", std::string("a\0b\x1B\x65", 5)},
      {"GSM", "+15550111", "a\x11", "a\x11"},
      {"IRA", "+15550111", "\x80", ""},
      {"UCS2", "002B00310035003500350030003100310031", "4E2D", ""},
      {"UCS2", "002B00310035003500350030003100310031", "006", ""},
  };
  send("AT+CMGF=1\r");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " " + c.text);
    ASSERT_EQ(send(std::string("AT+CSCS=\"") + c.set + "\"\r"), "\r\nOK\r\n");
    ASSERT_EQ(send(std::string("AT+CMGS=\"") + c.da + "\"\r"), "\r\n> ");
    const std::size_t before = modem.core().messages.sent.size();
    const std::string answer = send(c.text + "\x1A");
    if (c.codes.empty()) {
      EXPECT_EQ(answer, "\r\n+CMS ERROR: 305\r\n");
      continue;
    }
    advance(500);
    ASSERT_EQ(modem.core().messages.sent.size(), before + 1);
    EXPECT_EQ(modem.core().messages.sent.back().address, "+15550111");
    EXPECT_EQ(modem.core().messages.sent.back().text, c.codes);
  }
}

// A message "a@b$é€" from +15550133 as each character set shows it.
TEST_F(MessageExchanges, MessagesAndAddressesAreShownInTheHostCharacterSet) {
  struct Case {
    const char* set;
    std::string oa;
    std::string data;
  };
  const Case cases[] = {
      {"GSM", "+15550133", std::string("a\0b\x02\x05\x1B\x65", 7)},
      {"IRA", "+15550133", "a@b$??"},
      {"8859-1", "+15550133", "a@b$\xE9?"},
      {"UCS2", "002B00310035003500350030003100330033", "006100400062002400E920AC"},
      {"HEX", "2B3135353530313333", "61006202051B65"},
  };
  send("AT+CMGF=1;+CSDH=0;+CNMI=2,2\r");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    send(std::string("AT+CSCS=\"") + c.set + "\"\r");
    modem.deliverMessage("+15550133", std::string("a\0b\x02\x05\x1B\x65", 7));
    EXPECT_EQ(take(), "\r\n+CMT: \"" + c.oa + "\",,\"26/12/14,17:45:00+04\"\r\n" + c.data + "\r\n");
  }
  // The centre's address too, in +CSCA and in the header +CSDH shows.
  send("AT+CNMI=1,1;+CSDH=1;+CSCS=\"UCS2\"\r");
  modem.deliverMessage("+15550133", "Hi");
  take();
  EXPECT_EQ(send("AT+CSCA?\r"), "\r\n+CSCA: \"002B00310035003500350030003100390039\",145\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGR=1\r"),
            "\r\n+CMGR: \"REC UNREAD\",\"002B00310035003500350030003100330033\",,\"26/12/14,17:45:00+04\",145,4,0,0,"
            "\"002B00310035003500350030003100390039\",145,2\r\n00480069\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CSCA=\"002B0031\"\r"), "\r\nOK\r\n");
  EXPECT_EQ(modem.core().messages.sca, "+1");
}

class Acknowledgements : public MessageExchanges {
protected:
  Acknowledgements() { send("AT+CSMS=1;+CMGF=1;+CSDH=0;+CNMI=2,2,0,1\r"); }
  static std::string cmt(const std::string& text) {
    return "\r\n+CMT: \"+15550133\",,\"26/12/14,17:45:00+04\"\r\n" + text + "\r\n";
  }
  using Outcome = MessageStore::Acknowledgement;
  const std::vector<Outcome>& outcomes() { return modem.core().messages.acknowledgements; }
};

TEST_F(Acknowledgements, EachMessageShownWaitsForItsAcknowledgement) {
  EXPECT_EQ(send("AT+CNMA=?\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CNMA\r"), "\r\n+CMS ERROR: 340\r\n");
  modem.deliverMessage("+15550133", "one");
  EXPECT_EQ(take(), cmt("one"));
  // The second is held back until the first is acknowledged.
  modem.deliverMessage("+15550133", "two");
  EXPECT_EQ(take(), "");
  EXPECT_EQ(send("AT+CNMA=0\r"), "\r\n+CMS ERROR: 305\r\n");  // text mode knows no <n>
  EXPECT_EQ(send("AT+CNMA\r"), "\r\nOK\r\n" + cmt("two"));  // after the final result
  EXPECT_EQ(send("AT+CNMA\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CNMA\r"), "\r\n+CMS ERROR: 340\r\n");
  // A status report shown directly is acknowledged the same way.
  modem.statusReport(7, 0, "+15550111");
  EXPECT_EQ(take(), "\r\n+CDS: 6,7,\"+15550111\",145,\"26/12/14,17:45:00+04\",\"26/12/14,17:45:00+04\",0\r\n");
  EXPECT_EQ(send("AT+CNMA\r"), "\r\nOK\r\n");
  EXPECT_EQ(outcomes(), (std::vector<Outcome>{Outcome::Ack, Outcome::Ack, Outcome::Ack}));
  EXPECT_EQ(modem.core().messages.used(), 0);
}

// No acknowledgement within the network's time: routing to the host stops
// and the message, tried again, lands in storage.
TEST_F(Acknowledgements, MissingAcknowledgementTurnsDirectRoutingOff) {
  modem.deliverMessage("+15550133", "lost?");
  EXPECT_EQ(take(), cmt("lost?"));
  modem.deliverMessage("+15550133", "next");
  EXPECT_EQ(advance(14999), "");
  EXPECT_EQ(advance(1), "");
  EXPECT_EQ(send("AT+CNMI?\r"), "\r\n+CNMI: 2,0,0,0,0\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CNMA\r"), "\r\n+CMS ERROR: 340\r\n");
  EXPECT_EQ(send("AT+CMGL\r"), "\r\n+CMGL: 1,\"REC UNREAD\",\"+15550133\",,\"26/12/14,17:45:00+04\"\r\nlost?\r\n"
                               "+CMGL: 2,\"REC UNREAD\",\"+15550133\",,\"26/12/14,17:45:00+04\"\r\nnext\r\n\r\nOK\r\n");
  EXPECT_EQ(outcomes(), std::vector<Outcome>{Outcome::Timeout});
}

TEST_F(Acknowledgements, PduModeAcknowledgesOrRefusesWithAReport) {
  send("AT+CMGF=0\r");
  EXPECT_EQ(send("AT+CNMA=?\r"), "\r\n+CNMA: (0-2)\r\n\r\nOK\r\n");
  modem.deliverMessage("+15550133", "Hi");
  EXPECT_EQ(take(), std::string("\r\n+CMT: ,19\r\n") + kDeliverPdu + "\r\n");
  // An SMS-DELIVER-REPORT for RP-ERROR: memory capacity exceeded (D3); one
  // of another length than announced is refused and the message still waits.
  EXPECT_EQ(send("AT+CNMA=2,3\r"), "\r\n> ");
  EXPECT_EQ(send("00D3\x1A"), "\r\n+CMS ERROR: 304\r\n");
  EXPECT_EQ(send("AT+CNMA=2,3\r"), "\r\n> ");
  EXPECT_EQ(send("00D300\x1A"), "\r\nOK\r\n");
  modem.deliverMessage("+15550133", "Hi");
  take();
  EXPECT_EQ(send("AT+CNMA=1\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CNMA=3\r"), "\r\n+CMS ERROR: 304\r\n");
  EXPECT_EQ(outcomes(), (std::vector<Outcome>{Outcome::Error, Outcome::Ack}));
  // Phase 2 acknowledges by itself.
  send("AT+CSMS=0\r");
  modem.deliverMessage("+15550133", "Hi");
  take();
  EXPECT_EQ(send("AT+CNMA\r"), "\r\n+CMS ERROR: 340\r\n");
}

}  // namespace
}  // namespace hdk::sim::testing
