// Dialling: the "ATD" line for typed texts, line-identification prefixes,
// the emergency number and an active call; the deferred dial during the
// network search.
#include <chrono>
#include <thread>

#include "CallBench.h"
#include "CallCodes.h"
#include "CallListRefresh.h"
#include "MainPreferencesImpl.h"
#include "PendingDial.h"
#include "TimerThread.h"

namespace {

const char* const kOk = "\r\nOK\r\n";

class Dialling : public CallBench {
 protected:
  ~Dialling() override {
    MainPreferencesImpl::get()->setHideOwnNumber(false);
    PendingDial::instance().clear();
  }
};

TEST_F(Dialling, TypedTextsBecomeTheseLines) {
  struct Case {
    const char16_t* typed;
    bool hide;
    bool activeCall;
    const char* line;
  };
  const Case cases[] = {
      {u"0301234", false, false, "ATD0301234i;|"},
      {u"0301234", true, false, "ATD0301234I;|"},
      {u"#31#0301234", false, false, "ATD0301234I;|"},  // restriction invoked for this call
      {u"*31#0301234", true, false, "ATD0301234i;|"},   // restriction suppressed for this call
      {u"112", true, false, "ATD112;|"},
      {u"112", false, true, "AT+CHLD=2;D112;|"},
      {u"0301234", false, true, "AT+CHLD=2;D0301234i;|"},
      {u"+49 (30) 12-34", false, false, "ATD+49301234i;|"},
      {u"1-800-FLOWERS", false, false, "ATD18003569377i;|"},
      {u"01+2W", false, false, "ATD0129i;|"},
      {u"123456789012345678901234", false, false, "ATD12345678901234567890i;|"},
  };
  for (const Case& c : cases) {
    resetCalls();
    lines();
    MainPreferencesImpl::get()->setHideOwnNumber(c.hide);
    if (c.activeCall) enter(CallEntry::cActive, u"0999");
    const std::string line = c.line;
    port.answer(line.substr(0, line.size() - 1), kOk);
    EXPECT_TRUE(GSM::Phone::makeCall(c.typed).isOk());
    run();
    EXPECT_EQ(lines(), c.line) << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
  }
}

TEST_F(Dialling, AnActiveCallIsHeldWhenTheNewOneIsEntered) {
  enter(CallEntry::cActive, u"0999");
  port.answer("AT+CHLD=2;D0123i;", kOk);
  GSM::Phone::makeCall(u"0123");
  run();
  EXPECT_EQ(states(), "12-----");
}

TEST_F(Dialling, DuringTheSearchOnlyTheLastRequestIsDialledAtTheNextChange) {
  links.registration = CallLinks::kSearching;
  const GSM::Result first = GSM::Phone::makeCall(u"0111");
  const GSM::Result second = GSM::Phone::makeCall(u"0222");
  EXPECT_TRUE(first.isOk());
  EXPECT_TRUE(second.isOk());
  EXPECT_EQ(second.command(), 0);
  run();
  EXPECT_EQ(lines(), "");
  links.registration = 1;
  PendingDial::get()->dial();  // the network-status event
  run();
  EXPECT_EQ(lines(), "ATD0222i;|");
  PendingDial::get()->dial();
  run();
  EXPECT_EQ(lines(), "");
}

TEST_F(Dialling, StoppingThePendingDialDropsIt) {
  links.registration = CallLinks::kSearching;
  GSM::Phone::makeCall(u"0111");
  GSM::Phone::stopPendingDialling();
  links.registration = 1;
  PendingDial::get()->dial();
  run();
  EXPECT_EQ(lines(), "");
}

TEST_F(Dialling, AContactWithoutANumberFailsAfterTheSubmission) {
  ContactImpl empty;
  EXPECT_TRUE(GSM::Phone::makeCall(&empty).isOk());
  run();
  EXPECT_EQ(lines(), "");
  ASSERT_EQ(events.failures.size(), 1u);
  EXPECT_EQ(events.failures[0].errorCode(), CallCodes::kNoSuchNumber);
  EXPECT_EQ(events.failures[0].functionCode(), CallCodes::kCannotDial);
  EXPECT_EQ(GSM::Phone::makeCall(static_cast<GSM::Contact*>(nullptr)).errorCode(), CallCodes::kNullParameter);
}

TEST_F(Dialling, AServiceStringIsNeverDialled) {
  // A PIN change typed on the keypad: its digits must not reach the network
  // as a number.
  GSM::Phone::makeCall(u"**04*1234*5678*5678#");
  run();
  EXPECT_EQ(lines().find("ATD"), std::string::npos);
  EXPECT_EQ(states(), "-------");
}

TEST_F(Dialling, NoCarrierDuringTheDialAsksForTheCallListAfterward) {
  port.answer("ATD0123i;", kOk);
  port.answer("AT+CLCC", kOk);
  GSM::Phone::makeCall(u"0123");
  driver.serveQueues();
  PhoneImpl::instance().callEnded();  // arrived before the completion
  run();
  EXPECT_EQ(lines(), "ATD0123i;|AT+CLCC|");
  // The modem lists no call: the dialled call is ended.
  EXPECT_EQ(states(), "-------");
}

// The busy party's "BUSY" comes on the channel of unsolicited results and
// can be handled before the dial's own answer: the call is still ended as
// busy, not left dialling.
TEST_F(Dialling, BusyBeforeTheDialsAnswerEndsTheCallAsBusy) {
  port.answer("ATD0123i;", kOk);
  GSM::Phone::makeCall(u"0123");
  driver.serveQueues();
  PhoneImpl::instance().callBusy();  // arrived before the completion
  run();
  EXPECT_EQ(lines(), "ATD0123i;|");
  EXPECT_TRUE(events.saw("busy 1")) << ::testing::PrintToString(events.seen);
  EXPECT_EQ(states(), "-------");
}

// A "BUSY" left from before the dial is not taken as the dialled party's.
TEST_F(Dialling, ABusyBeforeTheDialIsSentIsNotTheDialledPartys) {
  port.answer("ATD0123i;", kOk);
  PhoneImpl::instance().callBusy();  // nothing dialling, nothing dialled yet
  GSM::Phone::makeCall(u"0123");
  run();
  EXPECT_FALSE(events.saw("busy 1"));
  EXPECT_EQ(states()[0], '2') << states();
}

// The modem's list can be read before the busy party's "BUSY", which comes
// on the other channel: the dialled call the list no longer holds waits for
// its report and ends as busy. With no report at all it ends at the list's
// next look.
TEST_F(Dialling, ACallTheListDropsBeforeItsReportIsReadWaitsForTheReport) {
  ASSERT_TRUE(TimerThread::get().start().isOk());
  for (const bool busyComes : {true, false}) {
    resetCalls();
    events.seen.clear();
    port.answer("ATD0123i;", kOk);
    port.answer("AT+CLCC", kOk);  // the modem lists no call
    GSM::Phone::makeCall(u"0123");
    run();
    submitCallListRefresh();
    run();
    EXPECT_EQ(states()[0], '2') << busyComes;
    if (busyComes) {
      PhoneImpl::instance().callBusy();
      EXPECT_TRUE(events.saw("busy 1")) << ::testing::PrintToString(events.seen);
      EXPECT_EQ(states(), "-------");
      continue;
    }
    port.answer("AT+CLCC", kOk);
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (states() != "-------" && std::chrono::steady_clock::now() < bound) {
      run();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(states(), "-------");
    EXPECT_FALSE(events.saw("busy 1"));
  }
  TimerThread::get().stopAndWait();
}

}  // namespace
