// Call control: the lines each request writes in each call situation, the
// table after it, the retry on a refusal, and calls that came meanwhile.
#include <functional>
#include <utility>

#include "CallBench.h"
#include "CallCodes.h"
#include "CmdMapTable.h"

namespace {

const char* const kOk = "\r\nOK\r\n";
const char* const kError = "\r\nERROR\r\n";

enum Request { kActivate, kRelease, kHold, kConference };

class CallControlTest : public CallBench {
 protected:
  // Entries at the given indexes ('-' leaves the place empty): "0-1" puts an
  // active call at 1 and a held one at 3.
  void situation(const std::string& places, bool multiparty = false) {
    for (char c : places) {
      const int state = c == '-' ? CallEntry::cActive : c - '0';
      enter(state, u"0", state == CallEntry::cIncoming || state == CallEntry::cWaiting);
    }
    for (size_t i = 0; i < places.size(); ++i) {
      if (places[i] == '-') CallTable::global().remove(static_cast<int>(i) + 1, true);
    }
    CallTable::global().setMultiparty(multiparty);
  }
  // The modem says OK to each of the lines ("AT+CHLD=3|AT+CHLD=22|").
  void answerOk(const std::string& expected) {
    for (size_t start = 0; start < expected.size();) {
      const size_t end = expected.find('|', start);
      port.answer(expected.substr(start, end - start), kOk);
      start = end + 1;
    }
  }
  GSM::Result request(Request r, int index) {
    switch (r) {
      case kActivate: return GSM::Phone::activate(index);
      case kRelease: return GSM::Phone::disconnect(index);
      case kHold: return GSM::Phone::hold(index);
      case kConference: return GSM::Phone::conference();
    }
    return {};
  }
};

TEST_F(CallControlTest, EachSituationWritesItsLines) {
  struct Case {
    const char* name;
    const char* before;
    bool multiparty;
    Request request;
    int index;
    const char* lines;
    const char* after;
  };
  const Case cases[] = {
      {"answer the only call", "4", false, kActivate, 1, "ATA|", "0------"},
      {"answer a waiting call beside an active one", "05", false, kActivate, 2, "AT+CHLD=2|", "10-----"},
      {"activate the only active call", "0", false, kActivate, 1, "", "0------"},
      {"retrieve the only held call", "1", false, kActivate, 1, "AT+CHLD=2|", "0------"},
      {"retrieve a held call beside an active one", "01", false, kActivate, 2, "AT+CHLD=2|", "10-----"},
      {"join held calls into a split conference", "011", true, kActivate, 2, "AT+CHLD=3|AT+CHLD=22|", "101----"},
      {"release the only held call", "1", false, kRelease, 1, "AT+CHLD=0|", "-------"},
      {"release the only call, ringing", "4", false, kRelease, 1, "AT+CHLD=11|", "-------"},
      {"release a waiting call", "05", false, kRelease, 2, "AT+CHLD=0|", "0------"},
      {"release one party of a conference", "00", false, kRelease, 1, "AT+CHLD=11|", "-0-----"},
      {"release all: active ones one by one, the waiting call stays", "005", false, kRelease, 8,
       "AT+CHLD=11|AT+CHLD=12|", "--4----"},
      {"release all: an active call at index 7 goes too", "1----00", false, kRelease, 8,
       "AT+CHLD=16|AT+CHLD=17|", "1------"},
      {"release a dialled call", "2", false, kRelease, 1, "AT+CHLD=11|", "-------"},
      {"hold the only active call", "0", false, kHold, 1, "AT+CHLD=2|", "1------"},
      {"hold a conference", "00", false, kHold, 1, "AT+CHLD=2|", "11-----"},
      {"conference of two active and one held", "001", false, kConference, 8, "AT+CHLD=3|", "000----"},
      {"conference of one active and one held", "01", false, kConference, 8, "AT+CHLD=3|", "00-----"},
  };
  for (const Case& c : cases) {
    resetCalls();
    lines();
    situation(c.before, c.multiparty);
    answerOk(c.lines);
    events.seen.clear();
    EXPECT_TRUE(request(c.request, c.index).isOk()) << c.name;
    run();
    EXPECT_EQ(lines(), c.lines) << c.name;
    EXPECT_EQ(states(), c.after) << c.name;
    EXPECT_TRUE(events.failures.empty()) << c.name;
    if (c.request == kConference) {
      EXPECT_TRUE(events.saw("conference")) << c.name;
    }
  }
}

// A waiting call announced while all seven places are taken has no place:
// it is dropped (with its identifier read before the call went) and the
// calls in the table stay as they were.
TEST_F(CallControlTest, AWaitingCallThatFindsTheTableFullIsDropped) {
  situation("0111111");
  PhoneImpl::instance().ringIndication(u"0301", 2, false);
  run();
  EXPECT_EQ(CallTable::global().count(), 7);
  EXPECT_EQ(states(), "0111111");
}

TEST_F(CallControlTest, AnsweringConnectsTheCall) {
  PhoneImpl::instance().ringIndication(u"0301", 1, false);
  port.answer("ATA", kOk);
  GSM::Phone::activate(1);
  run();
  EXPECT_EQ(GSM::Phone::getState(1), GSM::Call::cActive);
  PhoneImpl::instance().endCall(CallTable::global().getCall(1), 1, true, true);
  EXPECT_EQ(GSM::Phone::getCallHistory()->get(0)->getState(), GSM::Call::cAnsweredIncoming);
}

TEST_F(CallControlTest, ASituationNoRowFitsIsRefusedWithoutACallControlLine) {
  situation("4");
  // The same situation as the table's (whose own entries carry mode 1).
  port.answer("AT+CLCC", "\r\n+CLCC: 1,1,4,1,0,\"0\",129\r\n\r\nOK\r\n");
  GSM::Phone::hold(1);
  run();
  EXPECT_EQ(lines(), "AT+CLCC|");
  ASSERT_EQ(events.failures.size(), 1u);
  EXPECT_EQ(events.failures[0].functionCode(), CallCodes::kCannotHoldCall);
  EXPECT_EQ(events.failures[0].errorCode(), CallCodes::kOperationNotAllowed);
  EXPECT_EQ(states(), "4------");
}

TEST_F(CallControlTest, ARefusalIsTriedAgainInTheSituationTheModemShows) {
  situation("1");
  port.answer("AT+CHLD=2", kError);
  // Meanwhile a call waits: the retrieval becomes a private call with call 1.
  port.answer("AT+CLCC", "\r\n+CLCC: 1,0,1,0,0,\"0\",129\r\n+CLCC: 2,1,5,0,0,\"02\",129\r\n\r\nOK\r\n");
  port.answer("AT+CHLD=21", kOk);
  GSM::Phone::activate(1);
  run();
  EXPECT_EQ(lines(), "AT+CHLD=2|AT+CLCC|AT+CHLD=21|");
  EXPECT_TRUE(events.failures.empty());
  EXPECT_EQ(GSM::Phone::getState(1), GSM::Call::cActive);
}

TEST_F(CallControlTest, ARefusalInAnUnchangedSituationStands) {
  situation("1");
  port.answer("AT+CHLD=2", "\r\n+CME ERROR: 3\r\n");
  port.answer("AT+CLCC", "\r\n+CLCC: 1,0,1,1,0,\"0\",129\r\n\r\nOK\r\n");
  GSM::Phone::activate(1);
  run();
  EXPECT_EQ(lines(), "AT+CHLD=2|AT+CLCC|");
  ASSERT_EQ(events.failures.size(), 1u);
  EXPECT_EQ(events.failures[0].functionCode(), CallCodes::kCannotActivateCall);
  EXPECT_EQ(events.failures[0].source(), GSM::Result::cCmeError);
  EXPECT_EQ(states(), "1------");
}

TEST_F(CallControlTest, ReleasingACallThatWentAwayIsNoFailure) {
  situation("00");
  port.answer("AT+CHLD=12", kError);
  port.answer("AT+CLCC", "\r\n+CLCC: 1,0,0,0,0,\"0\",129\r\n\r\nOK\r\n");
  GSM::Phone::disconnect(2);
  run();
  EXPECT_TRUE(events.failures.empty());
  EXPECT_EQ(states(), "0------");
}

TEST_F(CallControlTest, ACallThatArrivesWhileARequestRunsIsKept) {
  situation("0");
  port.answer("AT+CHLD=2", kOk);
  GSM::Phone::hold(1);
  PhoneImpl::instance().ringIndication(u"0302", 2, false);  // "+CCWA:" before the hold completes
  run();
  EXPECT_EQ(states(), "15-----");
  EXPECT_EQ(GSM::Phone::getCallHistory()->size(), 0);
}

TEST_F(CallControlTest, ACallReleasedAsTheFarEndAnswersStaysReleased) {
  situation("3");
  port.answer("AT+CHLD=11", kOk);
  GSM::Phone::disconnect(1);
  PhoneImpl::instance().callConnected(0);  // "+COLP:" before the release completes
  run();
  EXPECT_EQ(states(), "-------");
  EXPECT_EQ(GSM::Phone::getCallHistory()->size(), 1);
}

// Requests made one after the other without waiting: each decides on the
// calls as the one before left them, not as they were when it was asked for.
TEST_F(CallControlTest, ARequestMadeBeforeTheEarlierCompletedDecidesOnItsOutcome) {
  struct Case {
    const char* name;
    const char* before;
    std::function<void()> first;
    std::function<void()> second;
    const char* lines;
    const char* after;
    bool multiparty;
  };
  const Case cases[] = {
      // The joined call is split off again (not swapped, which would hold the whole conference).
      {"conference, then activate a call", "01", [] { GSM::Phone::conference(); },
       [] { GSM::Phone::activate(2); }, "AT+CHLD=3|AT+CHLD=22|", "10-----", true},
      // Holding a call that is now part of a conference holds the conference.
      {"conference, then hold a call", "01", [] { GSM::Phone::conference(); }, [] { GSM::Phone::hold(1); },
       "AT+CHLD=3|AT+CHLD=2|", "11-----", false},
      // The call is held by then: the dial line must not swap it back.
      {"hold, then dial", "0", [] { GSM::Phone::hold(1); }, [] { GSM::Phone::makeCall(u"5550100"); },
       "AT+CHLD=2|ATD5550100i;|", "12-----", false},
  };
  for (const Case& c : cases) {
    resetCalls();
    lines();
    situation(c.before);
    answerOk(c.lines);
    events.failures.clear();
    c.first();
    c.second();
    run();
    EXPECT_EQ(lines(), c.lines) << c.name;
    EXPECT_EQ(states(), c.after) << c.name;
    EXPECT_EQ(CallTable::global().isMultiparty(), c.multiparty) << c.name;
    EXPECT_TRUE(events.failures.empty()) << c.name;
  }
}

// A request waiting behind one that the engine drops or fails does not
// wait for ever, and neither does the next request made.
TEST_F(CallControlTest, ARequestWaitingBehindADroppedOneIsNotLeftWaiting) {
  struct Case {
    const char* name;
    bool driverStops;  // else a modem recovery flushes the queue
    size_t failures;
  };
  const Case cases[] = {{"the driver stops", true, 0u}, {"a recovery flushes the queue", false, 2u}};
  for (const Case& c : cases) {
    resetCalls();
    lines();
    situation("01");
    events.failures.clear();
    GSM::Phone::conference();
    const GSM::Result waiting = GSM::Phone::activate(2);
    ASSERT_TRUE(waiting.isOk()) << c.name;
    if (c.driverStops) {
      ASSERT_TRUE(driver.stop()) << c.name;
      driver.flushQueue(true);  // as the stopped driver's loop ends
      driver.beginRun();
      driver.setState(Driver::cRunning);
    } else {
      driver.flushQueue(true);
    }
    EXPECT_FALSE(GSM::Phone::isOngoing(waiting.command())) << c.name;
    run();
    EXPECT_EQ(lines(), "") << c.name;
    EXPECT_EQ(states(), "01-----") << c.name;
    EXPECT_EQ(events.failures.size(), c.failures) << c.name;

    port.answer("AT+CHLD=2", kOk);
    GSM::Phone::activate(2);
    run();
    EXPECT_EQ(lines(), "AT+CHLD=2|") << c.name;
    EXPECT_EQ(states(), "10-----") << c.name;
  }
}

TEST_F(CallControlTest, TheTablesAreTheLibrarysResources) {
  const std::pair<int, int> sizes[] = {{CmdMapTable::kActivate, 27},
                                       {CmdMapTable::kRelease, 46},
                                       {CmdMapTable::kHold, 3},
                                       {CmdMapTable::kConference, 5}};
  for (const auto& [id, rows] : sizes) {
    CmdMapTable table;
    EXPECT_TRUE(table.load(id)) << id;
    EXPECT_EQ(table.rowCount(), rows) << id;
  }
  // A row count the bytes cannot hold is refused rather than read past.
  const unsigned char broken[] = {0x05, 0x00, 0x01, 0x08, 0xDD, 0x5D};
  CmdMapTable table;
  EXPECT_FALSE(table.loadFrom(broken, sizeof broken));
}

}  // namespace
