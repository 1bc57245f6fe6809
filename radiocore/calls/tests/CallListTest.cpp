// The modem's call list: "+CLCC" answers reconciled with the call table, the
// "_QLCC" poll, and lines the table cannot take.
#include "AtCommandsCLCC.h"
#include "AtCommandsLCC.h"
#include "CallBench.h"
#include "CallId.h"

namespace {

const char* const kOk = "\r\nOK\r\n";

class CallList : public CallBench {
 protected:
  void refresh(const std::string& answer) {
    port.answer("AT+CLCC", answer);
    Command::submit(new AtCommands::CLCC());
    run();
  }
};

TEST_F(CallList, TheModemsListSettlesTheTable) {
  struct Case {
    const char* name;
    std::vector<int> before;  // states of indexes 1, 2 ...
    const char* answer;
    const char* after;
    int history;
  };
  const Case cases[] = {
      {"a vanished call is ended", {0, 1}, "\r\n+CLCC: 1,0,0,0,0,\"01\",129\r\n\r\nOK\r\n", "0------", 1},
      {"a dialled call the modem connected", {2}, "\r\n+CLCC: 1,0,0,0,0,\"01\",129\r\n\r\nOK\r\n", "0------", 0},
      {"an unknown active outgoing call is adopted at its own index", {0},
       "\r\n+CLCC: 1,0,0,0,0,\"01\",129\r\n+CLCC: 3,0,0,0,0,\"03\",129\r\n\r\nOK\r\n", "0-0----", 0},
      {"an unknown incoming call is left alone", {0},
       "\r\n+CLCC: 1,0,0,0,0,\"01\",129\r\n+CLCC: 2,1,4,0,0,\"02\",129\r\n\r\nOK\r\n", "0------", 0},
      {"an index outside 1 to 7 changes nothing", {0, 1},
       "\r\n+CLCC: 1,0,0,0,0,\"01\",129\r\n+CLCC: 9,0,1,0,0,\"09\",129\r\n\r\nOK\r\n", "01-----", 0},
      {"index 0 changes nothing", {0}, "\r\n+CLCC: 0,0,0,0,0\r\n\r\nOK\r\n", "0------", 0},
      {"garbage fields change nothing", {0}, "\r\n+CLCC: 1,x,??\r\n\r\nOK\r\n", "0------", 0},
      {"a state outside 0 to 5 changes nothing", {0}, "\r\n+CLCC: 1,0,7,0,0\r\n\r\nOK\r\n", "0------", 0},
      {"an error answer changes nothing", {0}, "\r\nERROR\r\n", "0------", 0},
      {"an empty list ends every call", {0, 1}, kOk, "-------", 2},
  };
  for (const Case& c : cases) {
    resetCalls();
    for (int state : c.before) enter(state, u"0");
    refresh(c.answer);
    EXPECT_EQ(states(), c.after) << c.name;
    EXPECT_EQ(GSM::Phone::getCallHistory()->size(), c.history) << c.name;
  }
}

TEST_F(CallList, AnAdoptedCallIsConnectedWithTheListedNumber) {
  refresh("\r\n+CLCC: 2,0,0,0,0,\"0301234\",129\r\n\r\nOK\r\n");
  GSM::Call* call = GSM::Phone::getCallByIndex(2);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->getState(), GSM::Call::cActive);
  EXPECT_EQ(std::u16string(call->getContact()->getNumbers()->get(0)->getNumber()), u"0301234");
  EXPECT_TRUE(events.saw("calls"));
}

TEST_F(CallList, ARingingCallThatVanishedIsMissed) {
  PhoneImpl::instance().ringIndication(u"0301", 1, false);
  refresh(kOk);
  EXPECT_EQ(GSM::Phone::getMissedCalls()->size(), 1);
}

// The list was asked for before the call rang and is read without it: the
// call goes on ringing as one call, and its next ring is not a second call.
TEST_F(CallList, AListOlderThanARingingCallLeavesTheCallRinging) {
  port.answer("AT+CLCC", kOk);
  Command::submit(new AtCommands::CLCC());
  PhoneImpl::instance().ringIndication(u"0301", 1, false);
  run();
  EXPECT_EQ(states(), "4------");
  PhoneImpl::instance().ringIndication(u"0301", 1, false);
  EXPECT_EQ(states(), "4------");
  EXPECT_EQ(GSM::Phone::getMissedCalls()->size(), 0);
  EXPECT_EQ(GSM::Phone::getCallHistory()->size(), 0);
}

TEST_F(CallList, TemporaryCallsOfTheListTakeNoIdentifiers) {
  const uint32_t before = nextCallId();
  refresh("\r\n+CLCC: 1,1,4,0,0,\"01\",129\r\n+CLCC: 2,1,5,0,0,\"02\",129\r\n\r\nOK\r\n");
  EXPECT_EQ(nextCallId(), before + 1);
}

TEST_F(CallList, ThePollEndsACallItSawOrHeldBeforeAndNoLongerSees) {
  enter(CallEntry::cActive, u"01");
  enter(CallEntry::cHeld, u"02");
  PhoneImpl::instance().saveCallIndexes();
  port.answer("AT_QLCC", "\r\n_QLCC: 1,0,0\r\n_QLCC: 8\r\n_QLCC: 0\r\n\r\nOK\r\n");
  Command::submit(new AtCommands::LCC());
  run();
  EXPECT_EQ(lines(), "AT_QLCC|");
  EXPECT_EQ(states(), "0------");

  // A call that entered the table after the poll was asked for may be newer
  // than the modem's answer: that poll leaves it alone.
  port.answer("AT_QLCC", "\r\n_QLCC: 1\r\n\r\nOK\r\n");
  Command::submit(new AtCommands::LCC());
  enter(CallEntry::cWaiting, u"03", true);
  run();
  EXPECT_EQ(states(), "05-----");
  EXPECT_EQ(GSM::Phone::getMissedCalls()->size(), 0);

  // The next poll ends it although no poll ever listed it: a waiting caller
  // who gave up in between leaves no report, and is missed.
  port.answer("AT_QLCC", "\r\n_QLCC: 1\r\n\r\nOK\r\n");
  Command::submit(new AtCommands::LCC());
  run();
  EXPECT_EQ(states(), "0------");
  EXPECT_EQ(GSM::Phone::getMissedCalls()->size(), 1);
}

TEST_F(CallList, AFailedPollChangesNothing) {
  enter(CallEntry::cActive, u"01");
  enter(CallEntry::cHeld, u"02");
  PhoneImpl::instance().saveCallIndexes();
  port.answer("AT_QLCC", "\r\nERROR\r\n");
  Command::submit(new AtCommands::LCC());
  run();
  EXPECT_EQ(states(), "01-----");
}

}  // namespace
