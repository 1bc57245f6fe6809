// The call model: a call dialled, connected and ended; busy; incoming,
// waiting and missed calls; the history states each call ends with.
#include "CallBench.h"
#include "CallCodes.h"
#include "CallControlGuard.h"
#include "MissedCallsImpl.h"

namespace {

const char* const kOk = "\r\nOK\r\n";

GSM::Call::State historyState(int position) {
  return GSM::Phone::getCallHistory()->get(position)->getState();
}

class CallModel : public CallBench {};

TEST_F(CallModel, ADialledCallConnectsOnColpAndEndsConnectedOnNoCarrier) {
  port.answer("ATD0123456i;", kOk);
  const GSM::Result dialled = GSM::Phone::makeCall(u"0123456");
  EXPECT_TRUE(dialled.isOk());
  EXPECT_NE(dialled.command(), 0);
  run();
  EXPECT_EQ(lines(), "ATD0123456i;|");
  EXPECT_EQ(states(), "2------");
  EXPECT_EQ(GSM::Phone::getState(1), GSM::Call::cOutgoing);
  EXPECT_TRUE(links.inProgress);
  EXPECT_EQ(links.services, std::vector<int>{CallLinks::kPhoneService});

  PhoneImpl::instance().callConnected();  // "+COLP:"
  EXPECT_EQ(states(), "0------");
  EXPECT_EQ(GSM::Phone::getState(1), GSM::Call::cActive);

  PhoneImpl::instance().callEnded();  // "NO CARRIER"
  run();
  EXPECT_EQ(states(), "-------");
  EXPECT_FALSE(links.inProgress);
  ASSERT_EQ(GSM::Phone::getCallHistory()->size(), 1);
  EXPECT_EQ(historyState(0), GSM::Call::cConnectedOutgoing);
  EXPECT_EQ(GSM::Phone::getMissedCalls()->size(), 0);
}

TEST_F(CallModel, BusyTellsTheIndexThenEndsTheDialledCallUnconnected) {
  enter(CallEntry::cAlerting, u"0123");
  PhoneImpl::instance().callBusy();
  ASSERT_GE(events.seen.size(), 1u);
  EXPECT_EQ(events.seen.front(), "busy 1");
  EXPECT_EQ(states(), "-------");
  EXPECT_EQ(historyState(0), GSM::Call::cUnconnectedOutgoing);

  events.seen.clear();
  PhoneImpl::instance().callBusy();  // nothing is dialling
  EXPECT_TRUE(events.seen.empty());
}

TEST_F(CallModel, AFailedDialRaisesTheFailureAndEntersNoCall) {
  port.answer("ATD0123i;", "\r\n+CME ERROR: 30\r\n");
  EXPECT_TRUE(GSM::Phone::makeCall(u"0123").isOk());
  run();
  EXPECT_EQ(states(), "-------");
  ASSERT_EQ(events.failures.size(), 1u);
  EXPECT_EQ(events.failures[0].functionCode(), CallCodes::kCannotDial);
  EXPECT_EQ(events.failures[0].source(), GSM::Result::cCmeError);
  EXPECT_EQ(events.failures[0].errorCode(), 30u);
}

TEST_F(CallModel, AnIncomingCallRingsAndIsMissedWhenTheCallerHangsUp) {
  PhoneImpl::instance().ringIndication(u"+4930123", 1, false);
  PhoneImpl::instance().ringIndication(u"+4930123", 1, false);
  EXPECT_EQ(states(), "4------");
  EXPECT_EQ(links.notified.size(), 1u);
  EXPECT_TRUE(events.saw("ring 1"));
  EXPECT_EQ(GSM::Phone::getState(1), GSM::Call::cIncoming);

  PhoneImpl::instance().callEnded();
  run();
  EXPECT_EQ(states(), "-------");
  EXPECT_EQ(historyState(0), GSM::Call::cUnansweredIncoming);
  ASSERT_EQ(GSM::Phone::getMissedCalls()->size(), 1);
  EXPECT_TRUE(GSM::Phone::getMissedCalls()->isNew(0));
}

TEST_F(CallModel, ADeclinedCallIsUnansweredButNotMissedAndALateClipIsGuarded) {
  PhoneImpl::instance().ringIndication(u"0301", 1, false);
  PhoneImpl::instance().callStatusIndication(false);  // "_QBBCC: 0"
  EXPECT_EQ(states(), "-------");
  EXPECT_EQ(historyState(0), GSM::Call::cUnansweredIncoming);
  EXPECT_EQ(GSM::Phone::getMissedCalls()->size(), 0);
  EXPECT_TRUE(isCallControlGuardActive());
}

TEST_F(CallModel, NoCarrierEndsTheRingingCallFirst) {
  enter(CallEntry::cActive, u"01");
  PhoneImpl::instance().ringIndication(u"02", 2, false);  // "+CCWA:"
  EXPECT_EQ(states(), "05-----");
  // The one call left is waiting: it becomes the ringing call.
  PhoneImpl::instance().endCall(CallTable::global().getCall(1), 1, false, true);
  EXPECT_EQ(states(), "-4-----");
  EXPECT_EQ(GSM::Phone::getCallByIndex(2)->getState(), GSM::Call::cIncoming);
}

TEST_F(CallModel, NoCarrierWithSeveralCallsEndsOnlyTheCallTheModemNoLongerLists) {
  // Calls 1 and 2 in the given states and directions; the modem's list after
  // the report; what the table holds then.
  struct Case {
    int state1;
    bool incoming1;
    int state2;
    bool incoming2;
    const char* list;
    const char* after;
  };
  const Case cases[] = {
      {CallEntry::cActive, false, CallEntry::cHeld, false, "\r\n+CLCC: 2,0,1,0,0,\"02\",129\r\n", "-1-----"},
      {CallEntry::cActive, false, CallEntry::cHeld, true, "\r\n+CLCC: 2,1,1,0,0,\"02\",129\r\n", "-1-----"},
      {CallEntry::cHeld, true, CallEntry::cActive, false, "\r\n+CLCC: 1,1,1,0,0,\"01\",129\r\n", "1------"},
      {CallEntry::cActive, true, CallEntry::cHeld, false, "\r\n+CLCC: 1,1,0,0,0,\"01\",129\r\n", "0------"},
      {CallEntry::cActive, false, CallEntry::cHeld, false, "", "-------"},
  };
  for (const Case& c : cases) {
    resetCalls();
    lines();
    enter(c.state1, u"01", c.incoming1);
    enter(c.state2, u"02", c.incoming2);
    port.answer("AT+CLCC", std::string(c.list) + "\r\nOK\r\n");
    PhoneImpl::instance().callEnded();
    // Nothing is guessed before the modem has answered.
    EXPECT_EQ(CallTable::global().count(), 2);
    run();
    EXPECT_EQ(lines(), "AT+CLCC|");
    EXPECT_EQ(states(), c.after) << c.list;
    const int ended = 2 - CallTable::global().count();
    EXPECT_EQ(GSM::Phone::getCallHistory()->size(), ended) << c.list;
  }
}

TEST_F(CallModel, WithheldAndPlainNumbersGiveTheirPresentation) {
  struct Case {
    const char16_t* text;
    int presentation;
    const char16_t* number;
  };
  const Case cases[] = {
      {u"+491711234", GSM::Call::cNumberGiven, u"+491711234"},
      {u"Withheld number", GSM::Call::cNumberWithheld, u""},
      {u"Number presentation restricted", GSM::Call::cNumberRestricted, u""},
      {u"Number not available", GSM::Call::cNumberNotAvailable, u""},
      {u"030 1234", GSM::Call::cNumberGiven, u""},
  };
  for (const Case& c : cases) {
    resetCalls();
    PhoneImpl::instance().ringIndication(c.text, 1, false);
    GSM::Call* call = GSM::Phone::getCallByIndex(1);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->getPresentation(), c.presentation);
    GSM::Container<GSM::PhoneNumber*>* numbers = call->getContact()->getNumbers();
    const std::u16string number = numbers->size() != 0 ? numbers->get(0)->getNumber() : u"";
    EXPECT_EQ(number, c.number);
  }
}

TEST_F(CallModel, QueriesOnEmptyIndexesAnswerNoCall) {
  EXPECT_EQ(GSM::Phone::getState(8), GSM::Call::cNoCall);
  EXPECT_EQ(GSM::Phone::getState(3), GSM::Call::cNoCall);
  EXPECT_EQ(GSM::Phone::getCall(GSM::Call::Id(77)), nullptr);
  EXPECT_EQ(GSM::Phone::getCallByIndex(0), nullptr);
  EXPECT_FALSE(GSM::Phone::isInConference(1));
  const GSM::Result held = GSM::Phone::hold(2);
  EXPECT_EQ(held.errorCode(), CallCodes::kUnknownId);
  EXPECT_EQ(lines(), "");
}

}  // namespace
