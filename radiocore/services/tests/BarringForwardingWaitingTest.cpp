// Call barring, forwarding and waiting: lines on the wire, the cached status
// per direction, reason and class, and what the handlers are told.
#include <string>
#include <vector>

#include "CallBarring.h"
#include "CallBarringImpl.h"
#include "CallForwarding.h"
#include "CallForwardingImpl.h"
#include "CallWaiting.h"
#include "CallWaitingImpl.h"
#include "NetworkServicesLink.h"
#include "ServiceBench.h"

namespace {

using GSM::CallBarring;
using GSM::CallForwarding;
using GSM::CallWaiting;

const char* const kOk = "\r\nOK\r\n";

struct Events {
  std::vector<std::string> seen;
  std::vector<GSM::Result> failures;
};

struct BarringHandler : CallBarring {
  explicit BarringHandler(Events& e) : events(e) {}
  void eventStatusChanged(bool incoming) override {
    events.seen.push_back(std::string(incoming ? "in " : "out ") + std::to_string(getStatus(incoming)));
  }
  void eventStatusFailure(const GSM::Result& r) override {
    events.seen.push_back("failure");
    events.failures.push_back(r);
  }
  Events& events;
};

struct ForwardingHandler : CallForwarding {
  explicit ForwardingHandler(Events& e) : events(e) {}
  void eventStatusChanged(Reason reason) override {
    events.seen.push_back(std::to_string(reason) + ":" + std::to_string(getStatus(reason)));
  }
  void eventStatusFailure(const GSM::Result& r) override {
    events.seen.push_back("failure");
    events.failures.push_back(r);
  }
  Events& events;
};

struct WaitingHandler : CallWaiting {
  explicit WaitingHandler(Events& e) : events(e) {}
  void eventCWStatusChanged() override { events.seen.push_back(std::to_string(getStatus())); }
  void eventCWStatusFailure(const GSM::Result& r) override {
    events.seen.push_back("failure");
    events.failures.push_back(r);
  }
  Events& events;
};

class Services : public ServiceBench {
 protected:
  Services() { resetAll(); }
  ~Services() override { resetAll(); }
  static void resetAll() {
    CallBarringImpl::get().reset();
    CallForwardingImpl::get().reset();
    CallWaitingImpl::get().reset();
  }
  Events events;
};

// ---- barring ----

TEST_F(Services, ABarringQueryAsksTheFacilitiesInOrderUntilOneIsActive) {
  BarringHandler handler(events);
  port.answer("AT+CLCK=\"AO\",2", "\r\n+CLCK: 0,7\r\n\r\nOK\r\n");
  port.answer("AT+CLCK=\"OI\",2", "\r\n+CLCK: 0,7\r\n\r\nOK\r\n");
  port.answer("AT+CLCK=\"OX\",2", "\r\n+CLCK: 1,1\r\n\r\nOK\r\n");
  port.answer("AT+CLCK=\"AI\",2", "\r\n+CLCK: 1,1\r\n+CLCK: 1,4\r\n\r\nOK\r\n");
  const GSM::Result queued = CallBarring::query(false);
  EXPECT_EQ(queued.functionCode(), 4144);
  CallBarring::query(true);
  EXPECT_EQ(CallBarring::getStatus(false), CallBarring::cQuerying);
  run();
  EXPECT_EQ(lines(), "AT+CLCK=\"AO\",2|AT+CLCK=\"OI\",2|AT+CLCK=\"OX\",2|AT+CLCK=\"AI\",2|");
  EXPECT_EQ(CallBarring::getStatus(false), CallBarring::cOutgoingInternationalExceptHome);
  EXPECT_EQ(CallBarring::getStatus(true), CallBarring::cIncomingAll);
  EXPECT_EQ(events.seen, (std::vector<std::string>{"out 1", "in 1", "out 7", "in 4"}));
  EXPECT_EQ(port.readTimeouts.back(), 40000u);
}

TEST_F(Services, BarringLocksTheAskedFacilityAndUnlocksTheOneThatIsActive) {
  BarringHandler handler(events);
  CallBarringImpl::get().setStatus(false, CallBarring::cOutgoingInternational, true);
  port.answer("AT+CLCK=\"AO\",1,\"0000\"", kOk);
  port.answer("AT+CLCK=\"AO\",0,\"0000\"", kOk);
  CallBarring::setStatus(CallBarring::cOutgoingAll, u"0000");
  run();
  EXPECT_EQ(CallBarring::getStatus(false), CallBarring::cOutgoingAll);
  CallBarring::setStatus(CallBarring::cOutgoingNone, u"0000");
  run();
  EXPECT_EQ(lines(), "AT+CLCK=\"AO\",1,\"0000\"|AT+CLCK=\"AO\",0,\"0000\"|");
  EXPECT_EQ(events.seen, (std::vector<std::string>{"out 8", "out 5"}));
}

TEST_F(Services, UnlockingWhenNothingIsBarredSendsNothing) {
  BarringHandler handler(events);
  CallBarringImpl::get().setStatus(true, CallBarring::cIncomingNone, true);
  CallBarring::setStatus(CallBarring::cIncomingNone, u"0000");
  run();
  EXPECT_EQ(lines(), "");
  EXPECT_EQ(events.seen, std::vector<std::string>{"in 2"});
}

TEST_F(Services, UnlockingAnUnreadDirectionAsksFirstAndTellsOnlyTheOutcome) {
  BarringHandler handler(events);
  port.answer("AT+CLCK=\"AO\",2", "\r\n+CLCK: 1,1\r\n\r\nOK\r\n");
  port.answer("AT+CLCK=\"AO\",0,\"0000\"", kOk);
  CallBarring::setStatus(CallBarring::cOutgoingNone, u"0000");
  run();
  EXPECT_EQ(lines(), "AT+CLCK=\"AO\",2|AT+CLCK=\"AO\",0,\"0000\"|");
  EXPECT_EQ(events.seen, std::vector<std::string>{"out 5"});

  // Also while a query of it is still running: the facility is not guessed.
  CallBarringImpl::get().setStatus(true, CallBarring::cQuerying, true);
  events.seen.clear();
  port.answer("AT+CLCK=\"AI\",2", "\r\n+CLCK: 0,7\r\n\r\nOK\r\n");
  port.answer("AT+CLCK=\"IR\",2", "\r\n+CLCK: 0,7\r\n\r\nOK\r\n");
  CallBarring::setStatus(CallBarring::cIncomingNone, u"0000");
  run();
  EXPECT_EQ(lines(), "AT+CLCK=\"AI\",2|AT+CLCK=\"IR\",2|") << "nothing active: no unlock line";
  EXPECT_EQ(events.seen, std::vector<std::string>{"in 2"});
}

TEST_F(Services, AChangeThatCannotBeQueuedAfterItsQueryIsReported) {
  BarringHandler handler(events);
  port.answer("AT+CLCK=\"AO\",2", "\r\n+CLCK: 1,1\r\n\r\nOK\r\n");
  CallBarring::setStatus(CallBarring::cOutgoingNone, u"0000");
  driver.serveQueues();
  port.close();
  EventReceiver::get().runCompletedRequests();
  EXPECT_EQ(events.seen, (std::vector<std::string>{"failure", "out 0"}));
  EXPECT_EQ(events.failures.at(0), GSM::Result(0, 4208, GSM::Result::cStringId));
  EXPECT_EQ(events.failures.at(0).functionCode(), 4144);
}

TEST_F(Services, NoNetworkServiceMeansNotRegisteredOnlyWhileUnregistered) {
  BarringHandler barring(events);
  ForwardingHandler forwarding(events);
  const struct {
    int registration;
    GSM::Result expected;
  } cases[] = {
      {1, GSM::Result(0, 30, GSM::Result::cCmeError)},
      {5, GSM::Result(0, 30, GSM::Result::cCmeError)},
      {0, GSM::Result(0, 4244, GSM::Result::cStringId)},
      {2, GSM::Result(0, 4244, GSM::Result::cStringId)},
  };
  for (const auto& c : cases) {
    links.registration = c.registration;
    events.failures.clear();
    port.answer("AT+CLCK=\"AI\",2", "\r\n+CME ERROR: 30\r\n");
    port.answer("AT+CCFC=0,2,,,1", "\r\n+CME ERROR: 30\r\n");
    CallBarring::query(true);
    CallForwarding::query(CallForwarding::cUnconditional);
    run();
    ASSERT_EQ(events.failures.size(), 2u);
    EXPECT_EQ(events.failures[0], c.expected);
    EXPECT_EQ(events.failures[0].functionCode(), 4144);
    EXPECT_EQ(events.failures[1], c.expected);
    EXPECT_EQ(events.failures[1].functionCode(), 4145);
  }
  EXPECT_EQ(CallBarring::getStatus(true), CallBarring::cNotRead);
  EXPECT_EQ(CallForwarding::getStatus(CallForwarding::cUnconditional), CallForwarding::cFailed);
}

TEST_F(Services, ARefusedQueryChangesNoCacheAndTellsNoHandler) {
  BarringHandler barring(events);
  WaitingHandler waiting(events);
  port.close();
  EXPECT_EQ(CallBarring::query(true).errorCode(), 4208u);
  EXPECT_EQ(CallWaiting::query().errorCode(), 4208u);
  EXPECT_EQ(CallForwarding::query(CallForwarding::cBusy).errorCode(), 4208u);
  EXPECT_EQ(CallBarring::getStatus(true), CallBarring::cNotRead);
  EXPECT_EQ(CallWaiting::getStatus(), CallWaiting::cNotRead);
  EXPECT_TRUE(events.seen.empty());
}

// ---- forwarding ----

TEST_F(Services, ForwardingIsWrittenPerReasonAndClass) {
  const struct {
    CallForwarding::Reason reason;
    CallForwarding::Status status;
    const char16_t* number;
    const char* line;
  } cases[] = {
      {CallForwarding::cNoReply, CallForwarding::cEnabled, u"+49 (0) 171-123", "AT+CCFC=2,3,\"+490171123\",,1"},
      {CallForwarding::cBusy, CallForwarding::cEnabled, u"0800-FLOWERS", "AT+CCFC=1,3,\"08003569377\",,1"},
      {CallForwarding::cDataUnconditional, CallForwarding::cEnabled, u"555", "AT+CCFC=0,3,\"555\",,2"},
      {CallForwarding::cFaxUnconditional, CallForwarding::cDisabled, u"555", "AT+CCFC=0,4,,,4"},
      {CallForwarding::cNotReachable, CallForwarding::cNotRead, nullptr, "AT+CCFC=3,4,,,1"},
  };
  std::string expected;
  for (const auto& c : cases) {
    port.answer(c.line, kOk);
    EXPECT_EQ(CallForwarding::set(c.reason, c.status, c.number).functionCode(), 4145);
    expected += std::string(c.line) + "|";
  }
  run();
  EXPECT_EQ(lines(), expected);
  EXPECT_EQ(std::u16string(CallForwarding::getAddress(CallForwarding::cNoReply)), u"+490171123");
  EXPECT_EQ(CallForwarding::getStatus(CallForwarding::cNoReply), CallForwarding::cEnabled);
  EXPECT_EQ(CallForwarding::getStatus(CallForwarding::cFaxUnconditional), CallForwarding::cDisabled);
  EXPECT_EQ(CallForwarding::getAddress(CallForwarding::cFaxUnconditional), nullptr);
}

TEST_F(Services, AForwardingNumberCannotChangeTheLinesMeaning) {
  // Letters are keypad keys; quotes, separators and control characters go.
  port.answer("AT+CCFC=0,3,\"122525261000034\",,1", kOk);
  CallForwarding::set(CallForwarding::cUnconditional, CallForwarding::cEnabled, u"12\";+CLCK=\"AO\",1,\"0000\r34\x1A");
  run();
  EXPECT_EQ(lines(), "AT+CCFC=0,3,\"122525261000034\",,1|");
}

TEST_F(Services, AForwardingQueryCountsOnlyLinesOfTheReasonsClass) {
  ForwardingHandler handler(events);
  port.answer("AT+CCFC=0,2,,,2", "\r\n+CCFC: 1,1,\"+4930111\",145\r\n+CCFC: 0,2\r\n\r\nOK\r\n");
  port.answer("AT+CCFC=0,2,,,1", "\r\n+CCFC: 1,1,\"+4930111\",145\r\n+CCFC: 1,4,\"+4940222\",145\r\n\r\nOK\r\n");
  port.answer("AT+CCFC=1,2,,,1", "\r\n+CCFC: 0,7\r\n\r\nOK\r\n");
  CallForwarding::query(CallForwarding::cDataUnconditional);
  CallForwarding::query(CallForwarding::cUnconditional);
  CallForwarding::query(CallForwarding::cBusy);
  run();
  EXPECT_EQ(CallForwarding::getStatus(CallForwarding::cDataUnconditional), CallForwarding::cDisabled);
  EXPECT_EQ(CallForwarding::getAddress(CallForwarding::cDataUnconditional), nullptr) << "the voice number is not data's";
  EXPECT_EQ(CallForwarding::getStatus(CallForwarding::cUnconditional), CallForwarding::cEnabled);
  EXPECT_EQ(std::u16string(CallForwarding::getAddress(CallForwarding::cUnconditional)), u"+4930111");
  EXPECT_EQ(CallForwarding::getStatus(CallForwarding::cBusy), CallForwarding::cDisabled);
  EXPECT_EQ(events.seen, (std::vector<std::string>{"4:1", "0:1", "1:1", "4:3", "0:2", "1:3"}));
}

TEST_F(Services, AMalformedForwardingLineFailsTheQueryAndKeepsTheNumber) {
  CallForwardingImpl::get().setAddress(CallForwarding::cBusy, u"+4930111");
  port.answer("AT+CCFC=1,2,,,1", "\r\n+CCFC: 1;1\r\n\r\nOK\r\n");
  CallForwarding::query(CallForwarding::cBusy);
  run();
  EXPECT_EQ(CallForwarding::getStatus(CallForwarding::cBusy), CallForwarding::cFailed);
  EXPECT_EQ(std::u16string(CallForwarding::getAddress(CallForwarding::cBusy)), u"+4930111");
}

TEST_F(Services, ANewForwardingHandlerStartsEveryReasonAfresh) {
  ForwardingHandler first(events);
  CallForwardingImpl::get().setStatus(CallForwarding::cBusy, CallForwarding::cEnabled);
  events.seen.clear();
  Events secondEvents;
  ForwardingHandler second(secondEvents);
  EXPECT_EQ(events.seen, (std::vector<std::string>{"0:0", "1:0", "2:0", "3:0", "4:0", "5:0"}));
  EXPECT_TRUE(secondEvents.seen.empty());
  EXPECT_EQ(CallForwarding::getStatus(CallForwarding::cBusy), CallForwarding::cNotRead);
  // A copy is not registered and resets nothing.
  events.seen.clear();
  ForwardingHandler copy(second);
  CallForwardingImpl::get().setStatus(CallForwarding::cBusy, CallForwarding::cDisabled);
  EXPECT_EQ(events.seen, std::vector<std::string>{"1:3"});
  EXPECT_EQ(secondEvents.seen, std::vector<std::string>{"1:3"});
}

// ---- waiting ----

TEST_F(Services, CallWaitingIsReadForVoiceCalls) {
  WaitingHandler handler(events);
  const struct {
    const char* answer;
    CallWaiting::Status status;
  } cases[] = {
      {"\r\n+CCWA: 1,1\r\n+CCWA: 0,2\r\n\r\nOK\r\n", CallWaiting::cEnabled},
      {"\r\n+CCWA: 0,2\r\n+CCWA: 1,1\r\n\r\nOK\r\n", CallWaiting::cEnabled},
      {"\r\n+CCWA: 1,2\r\n\r\nOK\r\n", CallWaiting::cDisabled},
      {"\r\n+CCWA: 0,7\r\n\r\nOK\r\n", CallWaiting::cDisabled},
      {"\r\nOK\r\n", CallWaiting::cFailed},
  };
  for (const auto& c : cases) {
    port.answer("AT+CCWA=1,2", c.answer);
    CallWaiting::query();
    EXPECT_EQ(CallWaiting::getStatus(), CallWaiting::cQuerying);
    run();
    EXPECT_EQ(CallWaiting::getStatus(), c.status) << c.answer;
  }
  EXPECT_TRUE(events.failures.empty());
}

TEST_F(Services, CallWaitingChangesAndFailures) {
  WaitingHandler handler(events);
  port.answer("AT+CCWA=1,1", kOk);
  port.answer("AT+CCWA=1,0", "\r\n+CME ERROR: 30\r\n");
  CallWaiting::set(true);
  run();
  CallWaiting::set(false);
  run();
  EXPECT_EQ(lines(), "AT+CCWA=1,1|AT+CCWA=1,0|");
  EXPECT_EQ(events.seen, (std::vector<std::string>{"2", "failure", "4"}));
  EXPECT_EQ(events.failures.at(0), GSM::Result(0, 30, GSM::Result::cCmeError)) << "no mapping for waiting";
}

TEST_F(Services, TheDevicesResetTellsEveryHandler) {
  BarringHandler barring(events);
  ForwardingHandler forwarding(events);
  WaitingHandler waiting(events);
  resetNetworkServiceStates();
  EXPECT_EQ(events.seen, (std::vector<std::string>{"in 0", "out 0", "0:0", "1:0", "2:0", "3:0", "4:0", "5:0", "0"}));
}

}  // namespace
