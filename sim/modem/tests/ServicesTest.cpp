// Supplementary services by command and by 22.030 service string, USSD
// sessions, and the SIM toolkit exchange.

#include <charconv>

#include "ModemFixture.h"

namespace hdk::sim::testing {
namespace {

class Services : public ModemFixture {
protected:
  Services() {
    bringUp();
    send("AT+CMEE=1\r");
  }
};

TEST_F(Services, ForwardingByCommandAndByServiceString) {
  EXPECT_EQ(send("AT+CCFC=0,2\r"), "\r\n+CCFC: 0,7\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CCFC=0,3,\"+15550155\",,1\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CCFC=0,2,,,1\r"), "\r\n+CCFC: 1,1,\"+15550155\",145\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CCFC=0,3\r"), "\r\n+CME ERROR: 50\r\n");  // registration needs a number
  EXPECT_EQ(send("ATD**61*5550156**25#;\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CCFC=2,2,,,1\r"), "\r\n+CCFC: 1,1,\"5550156\",129,,,25\r\n\r\nOK\r\n");
  EXPECT_EQ(send("ATD##002#;\r"), "\r\nOK\r\n");  // erase every forwarding
  EXPECT_EQ(send("ATD*#21#;\r"), "\r\n+CCFC: 0,7\r\n\r\nOK\r\n");
}

TEST_F(Services, BarringNeedsTheNetworkPassword) {
  EXPECT_EQ(send("AT+CLCK=\"AO\",1,\"1111\"\r"), "\r\n+CME ERROR: 16\r\n");
  EXPECT_EQ(send("AT+CLCK=\"AO\",1,\"0000\",1\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CLCK=\"AO\",2\r"), "\r\n+CLCK: 1,1\r\n\r\nOK\r\n");
  // Another outgoing programme replaces the first.
  EXPECT_EQ(send("ATD*331*0000#;\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CLCK=\"AO\",2;+CLCK=\"OI\",2\r"), "\r\n+CLCK: 0,7\r\n\r\n+CLCK: 1,1\r\n+CLCK: 1,2\r\n+CLCK: 1,4\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CPWD=\"AB\",\"0000\",\"4321\"\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+CLCK=\"AB\",0,\"0000\"\r"), "\r\n+CME ERROR: 16\r\n");
  EXPECT_EQ(send("AT+CLCK=\"AB\",1,\"4321\"\r"), "\r\n+CME ERROR: 3\r\n");  // groups only unlock
  EXPECT_EQ(send("AT+CLCK=\"AB\",0,\"4321\";+CLCK=\"OI\",2\r"), "\r\n+CLCK: 0,7\r\n\r\nOK\r\n");
  // Incoming barring turns callers away.
  send("AT+CLCK=\"AI\",1,\"4321\"\r");
  EXPECT_FALSE(modem.incomingCall("5550100"));
}

TEST_F(Services, SimLocksAndPasswords) {
  EXPECT_EQ(send("AT+CLCK=\"SC\",2\r"), "\r\n+CLCK: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CLCK=\"SC\",0,\"1234\";+CLCK=\"SC\",2\r"), "\r\n+CLCK: 0\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CPWD=\"SC\",\"1234\",\"9876\"\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("ATD**04*9876*1111*1111#;\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("ATD**04*1111*2222*3333#;\r"), "\r\n+CME ERROR: 16\r\n");
  EXPECT_EQ(send("AT+CPWD=\"P2\",\"0000\",\"1111\"\r"), "\r\n+CME ERROR: 16\r\n");
  EXPECT_EQ(modem.core().sim.pin2AttemptsLeft(), 2);
  EXPECT_EQ(send("AT+CLCK=\"FD\",1,\"5678\";+CLCK=\"FD\",2\r"), "\r\n+CLCK: 1\r\n\r\nOK\r\n");
  // Fixed dialling: only numbers of the FD book may be called.
  EXPECT_EQ(send("ATD5550100;\r"), "\r\n+CME ERROR: 3\r\n");
  EXPECT_EQ(send("AT+CPBS=\"FD\";+CPBW=1,\"555\",129,\"Local\"\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("ATD5550100;\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("ATD*#06#;\r"), "\r\n490154203237518\r\n\r\nOK\r\n");
}

TEST_F(Services, WaitingAndIdentityRestriction) {
  EXPECT_EQ(send("AT+CCWA=1,2\r"), "\r\n+CCWA: 1,1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CCWA=1,0,1;+CCWA=1,2\r"), "\r\n+CCWA: 0,7\r\n\r\nOK\r\n");
  EXPECT_EQ(send("ATD*43*11#;\r"), "\r\nOK\r\n");  // telephony only
  EXPECT_EQ(send("ATD*#43#;\r"), "\r\n+CCWA: 1,1\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CLIR=1;+CLIR?\r"), "\r\n+CLIR: 1,4\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CLIR=3\r"), "\r\n+CME ERROR: 50\r\n");
}

TEST_F(Services, UssdSessions) {
  modem.setUssdAnswer("*100#", 1, "Balance: 5.00. 1 Top up");
  EXPECT_EQ(send("AT+CUSD=1,\"*100#\",15\r"), "\r\nOK\r\n");
  EXPECT_EQ(advance(500), "\r\n+CUSD: 1,\"Balance: 5.00. 1 Top up\",15\r\n");
  EXPECT_TRUE(modem.core().services.ussdSessionOpen);
  EXPECT_EQ(send("AT+CUSD=2\r"), "\r\nOK\r\n");
  EXPECT_FALSE(modem.core().services.ussdSessionOpen);
  // A service string that is no supplementary service goes out as USSD.
  EXPECT_EQ(send("ATD*123#;\r"), "\r\nOK\r\n");
  EXPECT_EQ(advance(500), "\r\n+CUSD: 0,\"Unknown application\",15\r\n");
  modem.ussdFromNetwork(2, "");
  EXPECT_EQ(take(), "\r\n+CUSD: 2\r\n");
  send("AT+CUSD=0\r");
  modem.ussdFromNetwork(0, "silent");
  EXPECT_EQ(take(), "");
}

TEST_F(Services, ToolkitCommandIsAnnouncedFetchedAndAnswered) {
  EXPECT_EQ(send("AT+STRT=200;+CUSD=1;+STPD=5,1F7FFF7F7F\r"), "\r\nOK\r\n");
  modem.toolkitCommand(0x25, {"+STGC: 25,2,0,0,0,\"Services\"", "+STGC: 1,\"News\"", "+STGC: 2,\"Weather\""});
  modem.toolkitCommand(0x21, {"+STGC: 21,0,\"Hello\",1,0"});
  EXPECT_EQ(take(), "\r\n+STC: 25\r\n");
  EXPECT_EQ(send("AT+CMGF=1;+STGC=21\r"), "\r\n+CME ERROR: 3\r\n");
  EXPECT_EQ(send("AT+CMGF=1;+STGC=25\r"),
            "\r\n+STGC: 25,2,0,0,0,\"Services\"\r\n+STGC: 1,\"News\"\r\n+STGC: 2,\"Weather\"\r\n\r\nOK\r\n");
  // Answering the menu lets the next command be announced.
  EXPECT_EQ(send("AT+CMGF=1;+STCR=25,0\r"), "\r\n+STC: 21\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGF=1;+STGC=21\r"), "\r\n+STGC: 21,0,\"Hello\",1,0\r\n\r\nOK\r\n");
  EXPECT_EQ(send("AT+CMGF=1;+STCR=21,0;+STMS=2,0;+STEV=05\r"), "\r\nOK\r\n");
  EXPECT_EQ(send("AT+STTONE=1,5,1000\r"), "\r\nOK\r\n");
  EXPECT_EQ(advance(1000), "\r\n+STTONE: 0\r\n");
  const std::vector<std::string> answers{"+STCR=25,0", "+STCR=21,0", "+STMS=2,0", "+STEV=05", "+STTONE=1,5,1000"};
  EXPECT_EQ(modem.core().toolkit.answers, answers);
  modem.toolkitNotice("+STUD: 10,\"Call?\",\"5550100\"");
  EXPECT_EQ(take(), "\r\n+STUD: 10,\"Call?\",\"5550100\"\r\n");
  EXPECT_EQ(send("AT+STPD=5,1F7F\r"), "\r\n+CME ERROR: 50\r\n");
}

TEST_F(Services, ToolkitAnswersMustFitTheCommandTheyAnswer) {
  struct Case {
    const char* fetched;  // the pending command's fetch line
    const char* answer;   // the host's terminal response
    bool taken;
  };
  const Case cases[] = {
      {"+STGC: 22,0,\"Digit?\",0,0", "AT+CMGF=1;+STCR=22,0,4,\"7\"", true},
      {"+STGC: 22,0,\"Digit?\",0,0", "AT+CMGF=1;+STCR=22,0,4,\"a\"", false},   // not a digit
      {"+STGC: 22,0,\"Digit?\",0,0", "AT+CMGF=1;+STCR=22,0,4,\"12\"", false},  // two keys
      {"+STGC: 22,0,\"Digit?\",0,0", "AT+CMGF=1;+STCR=22,0", false},           // no key at all
      {"+STGC: 22,0,\"Digit?\",0,0", "AT+CMGF=1;+STCR=22,3", true},            // back
      {"+STGC: 22,0,\"Key?\",1,0", "AT+CMGF=1;+STCR=22,0,4,\"k\"", true},
      {"+STGC: 22,0,\"Key?\",1,0", "AT+CMGF=1;+STCR=22,0,7,\"k\"", false},     // no such coding
      {"+STGC: 22,0,\"Go on?\",3,0", "AT+CMGF=1;+STCR=22,0,4,\"01\"", true},
      {"+STGC: 22,0,\"Go on?\",3,0", "AT+CMGF=1;+STCR=22,0,4,\"00\"", true},
      {"+STGC: 22,0,\"Go on?\",3,0", "AT+CMGF=1;+STCR=22,0,4,\"y\"", false},
      {"+STGC: 23,0,\"PIN\",1,1,0,4,8", "AT+CMGF=1;+STCR=23,0,4,\"1234\"", true},
      {"+STGC: 23,0,\"PIN\",1,1,0,4,8", "AT+CMGF=1;+STCR=23,0,4,\"123\"", false},
      {"+STGC: 23,0,\"PIN\",1,1,0,4,8", "AT+CMGF=1;+STCR=23,0,4,\"123456789\"", false},
      {"+STGC: 24,2,0,0,\"Pick\"", "AT+CMGF=1;+STCR=24,0,8", true},  // the item chosen
      {"+STGC: 24,2,0,0,\"Pick\"", "AT+CMGF=1;+STCR=24,0,x", false},
  };
  for (const Case& c : cases) {
    int type = 0;  // the two hexadecimal digits after "+STGC: "
    std::from_chars(c.fetched + 7, c.fetched + 9, type, 16);
    modem.toolkitCommand(type, {c.fetched});
    take();
    const size_t before = modem.core().toolkit.answers.size();
    EXPECT_EQ(send(std::string(c.answer) + "\r"), c.taken ? "\r\nOK\r\n" : "\r\n+CME ERROR: 50\r\n") << c.answer;
    // A refused answer leaves the command waiting for a fitting one.
    EXPECT_EQ(modem.core().toolkit.answers.size(), before + (c.taken ? 1 : 0)) << c.answer;
    EXPECT_EQ(modem.core().toolkit.pending.count(type), c.taken ? 0u : 1u) << c.answer;
    modem.core().toolkit.pending.clear();
  }
}

}  // namespace
}  // namespace hdk::sim::testing
