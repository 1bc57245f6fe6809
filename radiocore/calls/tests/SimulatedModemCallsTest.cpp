// Calls end to end against the simulated modem: dialled, answered, held,
// swapped, joined and released, with the modem's unsolicited reports read
// by the library's dispatcher.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "AtStream.h"
#include "CallControlGuard.h"
#include "CallBench.h"
#include "Event.h"
#include "MainPreferencesImpl.h"
#include "hdk/Clock.h"
#include "SimulatedModemPort.h"
#include "TimerThread.h"
#include "UnsolicitedActions.h"
#include "UnsolicitedDispatcher.h"

namespace {

// Keeps the lines the engine writes to the modem.
class ModemPort : public SimulatedModemPort {
 public:
  using SimulatedModemPort::SimulatedModemPort;
  GSM::Result write(const BYTE* bytes, DWORD count) override {
    for (DWORD i = 0; i < count; ++i) written += bytes[i] == '\r' ? '|' : static_cast<char>(bytes[i]);
    return SimulatedModemPort::write(bytes, count);
  }
  std::string written;
};

// The library's unsolicited dispatcher; its events are dispatched at once,
// or kept back while `held` as a busy unsolicited port delivers them late.
class Dispatching : public RecordingListener {
 public:
  void dispatchUnsolicited(AtStream& stream, int keywordIndex) override {
    ::dispatchUnsolicited(stream, keywordIndex, actions_);
  }
  // The first `count` events kept back, in the order the modem gave them.
  void deliverHeld(size_t count = SIZE_MAX) {
    while (count-- > 0 && !actions_.kept.empty()) {
      Event* event = actions_.kept.front();
      actions_.kept.erase(actions_.kept.begin());
      event->dispatch();
    }
  }
  void hold(bool on) { actions_.held = on; }

 private:
  struct AtOnce : UnsolicitedActions {
    void post(Event* event) override {
      if (held) {
        kept.push_back(event);
      } else {
        event->dispatch();
      }
    }
    bool held = false;
    std::vector<Event*> kept;
    int getDeviceStatus() override { return 18; }
    bool isCallControlGuardActive() override { return ::isCallControlGuardActive(); }
    void queryOperatorMode() override {}
    void readMessage(int) override {}
    void respondToToolkit(int, int) override {}
    GSM::Result queryJacketReplaced(bool& replaced) override {
      replaced = false;
      return GSM::Result();
    }
    bool storeBroadcastPage(int, int, int, int, int, const WCHAR*) override { return false; }
  } actions_;
};

class AgainstTheModem : public ::testing::Test {
 protected:
  static constexpr uint64_t kPastTheGuardMs = 100000;

  AgainstTheModem() {
    // Each test's clock starts past the guard that an earlier test set.
    static uint64_t start = 0;
    start += kPastTheGuardMs;
    hdk::clock::useManualClock(start);
    driver.beginRun();
    driver.setState(Driver::cRunning);
    command("ATE0;+CMEE=1");
    command("AT+CPIN=\"1234\"");
    advance(5000);
    command("AT+CLIP=1;+COLP=1;+CCWA=1");
    command("AT_QBBCCI=1");
    CallTable::global().clear();
    CallHistoryImpl::instance().clear();
    CallHistoryImpl::instance().setFilePath(u"\\CallHist.dat");
    PhoneImpl::instance().reset();
    port.written.clear();
  }
  ~AgainstTheModem() override {
    EventReceiver::get().runCompletedRequests();
    CallTable::global().clear();
    CallHistoryImpl::instance().clear();
    PhoneImpl::instance().reset();
  }
  GSM::Result command(const char* line) {
    AtStream& stream = driver.getStream();
    stream.writeText(line).applyManipulator(AtStream::cEndLine);
    stream.finishResponse(AtStream::cAwaitFinalResult);
    return stream.getResult();
  }
  void advance(int ms) {
    clock.advance(hdk::sim::Milliseconds(ms));
    modem.poll();
  }
  // The modem's reports are read with the next exchange.
  void pump() {
    advance(100);
    command("AT");
    run();
  }
  void run() {
    for (int i = 0; i < 6; ++i) {
      driver.serveQueues();
      EventReceiver::get().runCompletedRequests();
    }
  }
  std::string lines() {
    std::string fresh;
    for (size_t start = 0; start < port.written.size();) {
      const size_t end = port.written.find('|', start);
      const std::string line = port.written.substr(start, end - start + 1);
      // The pumping "AT" and the modem's set-up are not the library's.
      if (line != "AT|") fresh += line;
      start = end + 1;
    }
    port.written.clear();
    return fresh;
  }
  static std::string states() {
    std::string out;
    for (int index = 1; index <= CallTable::kPlaces; ++index) {
      const CallEntry* entry = CallTable::global().entry(index);
      out += entry != nullptr ? static_cast<char>('0' + entry->state) : '-';
    }
    return out;
  }

  // The handheld's clock stands still: the tick count of the call-control
  // guard moves only when the test says.
  hdk::testing::TempDevice device{hdk::testing::ClockMode::Manual};
  hdk::sim::ManualModemClock clock;
  hdk::sim::Modem modem{clock};
  ModemPort port{modem, clock};
  Dispatching listener;
  Driver driver{port, listener};
  FakeServiceLinks serviceLinks;
  FakeCallLinks links;
  PhoneEvents events;
};

TEST_F(AgainstTheModem, AnOutgoingCallConnectsAndTheRemoteHangsUp) {
  GSM::Phone::makeCall(u"5550100");
  run();
  EXPECT_EQ(lines(), "ATD5550100i;|");
  EXPECT_EQ(GSM::Phone::getState(1), GSM::Call::cOutgoing);
  modem.remoteAnswer();
  pump();
  EXPECT_EQ(GSM::Phone::getState(1), GSM::Call::cActive);
  modem.remoteHangUp(1);
  pump();
  EXPECT_EQ(states(), "-------");
  ASSERT_EQ(GSM::Phone::getCallHistory()->size(), 1);
  EXPECT_EQ(GSM::Phone::getCallHistory()->get(0)->getState(), GSM::Call::cConnectedOutgoing);
}

// The call's row shows its whole seconds: each tick of the call timer shows
// the next second, none twice and none passed over, whether the timer thread
// fires the tick early (by up to its granularity), on time or late.
TEST_F(AgainstTheModem, TheCallTimeShowsEachSecondOnce) {
  struct ShownTimes : GSM::Phone {
    void eventCurrentCallsChanged() override {
      if (GSM::Call* call = GSM::Phone::getCallByIndex(1)) shown.push_back(call->getDuration());
    }
    std::vector<int> shown;
  } screen;
  GSM::Phone::makeCall(u"5550100");
  run();
  // Connected part-way into a second of the clock.
  hdk::clock::advance(337);
  modem.remoteAnswer();
  pump();
  ASSERT_EQ(GSM::Phone::getState(1), GSM::Call::cActive);
  screen.shown.clear();
  const int lateness[] = {0, -(static_cast<int>(TimerThread::kGranularityMs) - 1), 0, 300, -50, 700, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<int> everySecond;
  for (const int late : lateness) {
    hdk::clock::advance(PhoneImpl::instance().nextTickMs() + late);
    PhoneImpl::instance().onTimer();
    everySecond.push_back(static_cast<int>(everySecond.size()) + 1);
  }
  EXPECT_EQ(screen.shown, everySecond);
}

TEST_F(AgainstTheModem, ABusyPartyEndsTheCallUnconnected) {
  GSM::Phone::makeCall(u"5550101");
  run();
  modem.remoteBusy();
  pump();
  EXPECT_TRUE(events.saw("busy 1"));
  EXPECT_EQ(states(), "-------");
  EXPECT_EQ(GSM::Phone::getCallHistory()->get(0)->getState(), GSM::Call::cUnconnectedOutgoing);
}

TEST_F(AgainstTheModem, AnsweredWaitingSwappedJoinedAndReleasedOneByOne) {
  ASSERT_EQ(modem.incomingCall("+15550133"), 1);
  pump();
  EXPECT_EQ(states(), "4------");
  EXPECT_TRUE(events.saw("ring 1"));
  GSM::Phone::activate(1);
  run();
  pump();
  EXPECT_EQ(states(), "0------");

  ASSERT_EQ(modem.incomingCall("5550144"), 2);
  pump();
  EXPECT_EQ(states(), "05-----");
  lines();
  GSM::Phone::activate(2);  // the active call goes on hold
  run();
  EXPECT_EQ(lines(), "AT+CHLD=2|");
  EXPECT_EQ(states(), "10-----");

  GSM::Phone::conference();
  run();
  EXPECT_EQ(lines(), "AT+CHLD=3|");
  EXPECT_EQ(states(), "00-----");
  EXPECT_TRUE(events.saw("conference"));
  EXPECT_TRUE(GSM::Phone::isInConference(1));

  GSM::Phone::disconnect(1);
  run();
  EXPECT_EQ(lines(), "AT+CHLD=11|");
  EXPECT_EQ(states(), "-0-----");
  GSM::Phone::disconnect(2);
  run();
  pump();
  EXPECT_EQ(states(), "-------");
  EXPECT_EQ(GSM::Phone::getCallHistory()->size(), 2);
  EXPECT_EQ(GSM::Phone::getMissedCalls()->size(), 0);
  EXPECT_TRUE(events.failures.empty());
}

// Two requests made at once: the second is decided on the calls as the
// first left them, so the table ends as the modem's own list does.
TEST_F(AgainstTheModem, AConferenceAndAnActivationMadeAtOnceLeaveTheTableAsTheModemHasIt) {
  modem.incomingCall("5550160");
  pump();
  GSM::Phone::activate(1);
  run();
  modem.incomingCall("5550161");
  pump();
  GSM::Phone::activate(2);  // the waiting call is accepted, call 1 held
  run();
  GSM::Phone::activate(1);  // swapped back: call 1 active, call 2 held
  run();
  pump();
  ASSERT_EQ(states(), "01-----");
  lines();

  GSM::Phone::conference();
  GSM::Phone::activate(2);
  run();
  EXPECT_EQ(lines(), "AT+CHLD=3|AT+CHLD=22|");
  std::string modemStates = "-------";
  for (const hdk::sim::Call& call : modem.core().calls.all()) {
    modemStates[static_cast<size_t>(call.index - 1)] = static_cast<char>('0' + call.stat);
  }
  EXPECT_EQ(modemStates, "10-----");
  EXPECT_EQ(states(), modemStates);
  EXPECT_TRUE(CallTable::global().isMultiparty());
  EXPECT_TRUE(events.failures.empty());
}

TEST_F(AgainstTheModem, ACallerWhoHangsUpFirstIsMissedAndADeclinedOneIsNot) {
  modem.incomingCall("5550150");
  pump();
  ASSERT_EQ(states(), "4------");
  modem.remoteHangUp(1);
  pump();
  EXPECT_EQ(states(), "-------");
  EXPECT_EQ(GSM::Phone::getMissedCalls()->size(), 1);

  clock.advance(hdk::sim::Milliseconds(3000));
  modem.incomingCall("5550151");
  pump();
  ASSERT_EQ(states(), "4------");
  GSM::Phone::disconnect(1);
  run();
  pump();
  EXPECT_EQ(states(), "-------");
  EXPECT_EQ(GSM::Phone::getMissedCalls()->size(), 1);
  EXPECT_EQ(GSM::Phone::getCallHistory()->size(), 2);
}

// The far ends of an active and a waiting call hang up at once. The modem
// offers the waiting call as incoming when the active one goes, rings it and
// reports its end: RING and "+CLIP:" between the two NO CARRIERs. The list
// asked for on the first NO CARRIER is answered before the unsolicited port
// hands over the rest, and already ends both calls; the late ring must not
// bring the waiting call back as a new incoming call, missed a second time.
TEST_F(AgainstTheModem, ALateRingOfACallerWhoHungUpIsNotANewCall) {
  ASSERT_EQ(modem.incomingCall("5550170"), 1);
  pump();
  GSM::Phone::activate(1);
  run();
  pump();
  ASSERT_EQ(modem.incomingCall("5550171"), 2);
  pump();
  ASSERT_EQ(states(), "05-----");
  links.notified.clear();

  listener.hold(true);
  modem.remoteHangUp(1);
  modem.remoteHangUp(2);
  pump();
  listener.deliverHeld(1);  // the first NO CARRIER asks for the list
  run();
  EXPECT_EQ(states(), "-------");
  listener.hold(false);
  listener.deliverHeld();  // RING, "+CLIP:", NO CARRIER
  run();

  EXPECT_EQ(states(), "-------");
  EXPECT_TRUE(links.notified.empty()) << "an incoming-call window opened for a call that had ended";
  ASSERT_EQ(GSM::Phone::getMissedCalls()->size(), 1);
  EXPECT_EQ(GSM::Phone::getCallHistory()->size(), 2);

  // A new call from the same caller, once the late reports are behind, rings.
  clock.advance(hdk::sim::Milliseconds(3000));
  hdk::clock::advance(3000);
  ASSERT_TRUE(modem.incomingCall("5550171").has_value());
  pump();
  EXPECT_EQ(states(), "4------");
  EXPECT_EQ(links.notified.size(), 1u);
}

TEST_F(AgainstTheModem, DtmfAndVolumeReachTheModem) {
  GSM::Phone::makeCall(u"5550102");
  run();
  modem.remoteAnswer();
  pump();
  lines();
  GSM::Phone::dtmf(u'5');
  GSM::Phone::setSpeakerVolume(7);
  run();
  EXPECT_EQ(lines(), "AT+VTS=\"5\"|AT+CLVL=7|");
  EXPECT_EQ(modem.core().device.tonesSent, "5");
  EXPECT_TRUE(events.saw("volume"));
  EXPECT_EQ(GSM::Phone::getSpeakerVolume(), 7);
  // A volume outside the modem's range is refused and changes nothing.
  GSM::Phone::setSpeakerVolume(70);
  run();
  EXPECT_EQ(GSM::Phone::getSpeakerVolume(), 7);
  MainPreferencesImpl::get()->setSpeakerVolume(60);
}

}  // namespace
