// The network services end to end against the simulated modem: typed service
// strings, barring and forwarding per class, a USSD dialogue, the operator
// list and selection, and texts that try to break out of their quotes.
#include <string>
#include <vector>

#include "AtCommandsCPIN.h"
#include "AtCommandsCPINQuery.h"
#include "AtStream.h"
#include "CallBarring.h"
#include "CallBarringImpl.h"
#include "CallForwarding.h"
#include "CallForwardingImpl.h"
#include "CallWaiting.h"
#include "CallWaitingImpl.h"
#include "Driver.h"
#include "Event.h"
#include "EventReceiver.h"
#include "FakeServiceLinks.h"
#include "OperatorSelection.h"
#include "OperatorSelectionImpl.h"
#include "ScriptedPort.h"
#include "SecurityImpl.h"
#include "ServiceBench.h"
#include "SimulatedModemPort.h"
#include "SupplementaryServices.h"
#include "SupplementaryServicesImpl.h"
#include "UnsolicitedActions.h"
#include "UnsolicitedDispatcher.h"

namespace {

using GSM::CallBarring;
using GSM::CallForwarding;
using GSM::OperatorSelection;
using GSM::SupplementaryServices;
using Clir = GSM::SupplementaryServices::CalliLinIdeRes;

// Keeps the lines the engine writes to the modem.
class RecordingModemPort : public SimulatedModemPort {
 public:
  using SimulatedModemPort::SimulatedModemPort;
  // Runs the services through the real driver against a simulated modem, so results depend on what
  // the modem keeps, not on scripted replies. This port copies the bytes written, with carriage
  // returns as bars, and passes them on. Time moves only when a test advances the manual clock,
  // and unsolicited messages are handled as the driver reads them, on the way to a final result.
  // ModemBench starts with the PIN still wanted; AgainstTheModem enters it and waits for
  // registration. Requests are queued, run() completes them, and the status or the modem's own
  // tables are compared.
  GSM::Result write(const BYTE* bytes, DWORD count) override {
    for (DWORD i = 0; i < count; ++i) written += bytes[i] == '\r' ? '|' : static_cast<char>(bytes[i]);
    return SimulatedModemPort::write(bytes, count);
  }
  std::string written;
};

// The library's unsolicited dispatcher, whose events are dispatched at once
// as the receiver window would.
class DispatchingListener : public RecordingListener {
 public:
  // The leading :: in the call selects the library's free function; without it the name would find
  // this member and its two parameters.
  void dispatchUnsolicited(AtStream& stream, int keywordIndex) override {
    ::dispatchUnsolicited(stream, keywordIndex, actions_);
  }

 private:
  struct AtOnce : UnsolicitedActions {
    // Dispatching here instead of queueing means a USSD text has already reached the service state
    // when the command being read returns.
    void post(Event* event) override { event->dispatch(); }
    int getDeviceStatus() override { return 17; }
    bool isCallControlGuardActive() override { return false; }
    void queryOperatorMode() override {}
    void readMessage(int) override {}
    void respondToToolkit(int, int) override {}
    // Sets the output before reporting success, so the caller never reads an unset flag.
    GSM::Result queryJacketReplaced(bool& replaced) override {
      replaced = false;
      return GSM::Result();
    }
    bool storeBroadcastPage(int, int, int, int, int, const WCHAR*) override { return false; }
  } actions_;
};

// Replaces the default networks with codes 26201 to 26210, of which the fourth and ninth, 26204
// and 26209, are forbidden. The operator test below relies on these numbers.
hdk::sim::ModemSettings tenOperators() {
  hdk::sim::ModemSettings settings;
  settings.operators.clear();
  for (int i = 1; i <= 10; ++i) {
    const std::string n = std::to_string(i);
    settings.operators.push_back({std::to_string(26200 + i), "Network " + n, "Net" + n, i == 4 || i == 9});
  }
  settings.homeOperator = "26201";
  return settings;
}

// A freshly powered modem that asks for its PIN.
class ModemBench : public ::testing::Test {
 protected:
  ModemBench() {
    shownMessages().clear();
    driver.beginRun();
    driver.setState(Driver::cRunning);
    // Turns the echo off and asks for numeric error codes, which the expected cCmeError results
    // need. It has to follow the state change to running, and its line is erased from the record
    // at the end of this constructor.
    command("ATE0;+CMEE=1");
    resetServices();
    SecurityImpl::get().reset();
    port.written.clear();
  }
  ~ModemBench() override {
    // Late completions run before the reset; in the opposite order they could write state into
    // services that were just cleared.
    EventReceiver::get().runCompletedRequests();
    resetServices();
  }
  // The service objects are shared by the whole program, while each test gets a new modem. Without
  // this, a status read from the previous modem would carry over.
  static void resetServices() {
    CallBarringImpl::get().reset();
    CallForwardingImpl::get().reset();
    CallWaitingImpl::get().reset();
    SupplementaryServicesImpl::get()->reset();
    Clir::sImplementation.resetWaitingStatus(true);
    OperatorSelectionImpl::get()->reset(true);
  }
  // Bypasses the command queues: writes on the driver's stream and reads to the final result
  // before returning. Meant for setup and for making the driver read, not for the requests under
  // test.
  GSM::Result command(const char* line) {
    AtStream& stream = driver.getStream();
    stream.writeText(line).applyManipulator(AtStream::cEndLine);
    stream.finishResponse(AtStream::cAwaitFinalResult);
    return stream.getResult();
  }
  void advance(int ms) {
    clock.advance(hdk::sim::Milliseconds(ms));
    // Moving the clock does nothing visible by itself; the poll lets the modem act on the time
    // that has passed.
    modem.poll();
  }
  void run() {
    // Several rounds, because a completion may queue another command, which is then served in the
    // next round.
    for (int i = 0; i < 4; ++i) {
      driver.serveQueues();
      EventReceiver::get().runCompletedRequests();
    }
  }
  std::string lines() {
    std::string fresh = port.written;
    // Emptying the record makes each call return just the lines written since the one before.
    port.written.clear();
    return fresh;
  }
  // The network's USSD answer, met on the line before the next final result.
  void deliverUssd() {
    // The network's answer needs time to become due, and the plain AT gives the driver something
    // to read up to. That AT is recorded too and shows in the lines a test compares.
    advance(1000);
    ASSERT_TRUE(command("AT").isOk());
  }

  // The order of these members matters: the modem takes the clock, the port takes both, and the
  // driver takes the port and listener. They are destroyed in reverse, so nothing outlives what it
  // refers to.
  hdk::sim::ManualModemClock clock;
  hdk::sim::Modem modem{clock, tenOperators()};
  RecordingModemPort port{modem, clock};
  DispatchingListener listener;
  Driver driver{port, listener};
  FakeServiceLinks links;
};

// The PIN given and the network registered.
class AgainstTheModem : public ModemBench {
 protected:
  AgainstTheModem() {
    command("AT+CPIN=\"1234\"");
    // Registration follows some time after the PIN, and service strings are swallowed while
    // unregistered, so the clock has to move before a test begins.
    advance(5000);
    port.written.clear();
  }
};

TEST_F(AgainstTheModem, ServiceStringsGiveTheirLineAndOutcome) {
  const std::u16string notSupported = u"This Supplementary Service is not supported.";
  // The cases build on each other and must keep their order. Call waiting starts active, reads 2,
  // is switched off and reads 3 twice, then returns to 2; CLIR goes from 2 to 3, and the query
  // confirms 3 from the modem.
  const struct {
    const char16_t* text;
    const char* line;
    const char* outcome;
  } cases[] = {
      {u"*#43#", "AT+CCWA=1,2|", "waiting 2"},
      {u"#43#", "AT+CCWA=1,0|", "waiting 3"},
      {u"*#43#", "AT+CCWA=1,2|", "waiting 3"},
      {u"*43#", "AT+CCWA=1,1|", "waiting 2"},
      {u"*31#", "AT+CLIR=1|", "clir 2"},
      {u"#31#", "AT+CLIR=0|", "clir 3"},
      {u"*#31#", "AT+CLIR?|", "clir 3"},
      {u"**21*+4912345#", "", "not supported"},
      {u"*21#", "", "not supported"},
      {u"##21#", "", "not supported"},
      {u"*#21#", "", "not supported"},
      {u"*33*0000#", "", "not supported"},
      {u"#33*0000#", "", "not supported"},
      {u"*#33#", "", "not supported"},
      {u"**04*1234*4321*4321#", "", "not supported"},
      {u"**03*330*0000*1111*1111#", "", "not supported"},
  };
  for (const auto& c : cases) {
    const std::u16string typed(c.text);
    SCOPED_TRACE(std::string(typed.begin(), typed.end()));
    shownMessages().clear();
    EXPECT_TRUE(SupplementaryServices::execute(c.text, true));
    run();
    EXPECT_EQ(lines(), c.line);
    const std::string outcome(c.outcome);
    // The first word of the outcome selects the check: the message shown, the call waiting status
    // or the CLIR status. The unsupported strings must also write nothing, as their expected line
    // is empty.
    if (outcome == "not supported") {
      EXPECT_EQ(shownMessages(), std::vector<std::u16string>{notSupported});
    } else if (outcome.rfind("waiting", 0) == 0) {
      EXPECT_EQ("waiting " + std::to_string(GSM::CallWaiting::getStatus()), outcome);
    } else {
      EXPECT_EQ("clir " + std::to_string(Clir::getStatus()), outcome);
    }
    EXPECT_EQ(SupplementaryServices::getUssdStatus(), SupplementaryServices::cIdle);
  }
}

TEST_F(AgainstTheModem, BarringAndForwardingAreKeptPerDirectionAndClass) {
  CallBarring::setStatus(CallBarring::cOutgoingInternational, u"0000");
  // The spaces are removed before sending, so the address read back is +49301234. Forwarding is
  // set for data alone, which is why the voice and fax reasons below must still read as disabled.
  CallForwarding::set(CallForwarding::cDataUnconditional, CallForwarding::cEnabled, u"+49 30 1234");
  run();
  CallBarring::query(false);
  CallBarring::query(true);
  // Six reasons, numbered 0 to 5: the data one set above and the five checked below.
  for (int reason = 0; reason < 6; ++reason) CallForwarding::query(static_cast<CallForwarding::Reason>(reason));
  run();
  EXPECT_EQ(CallBarring::getStatus(false), CallBarring::cOutgoingInternational);
  EXPECT_EQ(CallBarring::getStatus(true), CallBarring::cIncomingNone);
  EXPECT_EQ(CallForwarding::getStatus(CallForwarding::cDataUnconditional), CallForwarding::cEnabled);
  EXPECT_EQ(std::u16string(CallForwarding::getAddress(CallForwarding::cDataUnconditional)), u"+49301234");
  for (auto reason : {CallForwarding::cUnconditional, CallForwarding::cBusy, CallForwarding::cNoReply,
                      CallForwarding::cNotReachable, CallForwarding::cFaxUnconditional}) {
    EXPECT_EQ(CallForwarding::getStatus(reason), CallForwarding::cDisabled) << reason;
    EXPECT_EQ(CallForwarding::getAddress(reason), nullptr) << reason;
  }
  // Off again: the facility found active is the one unlocked.
  CallBarring::setStatus(CallBarring::cOutgoingNone, u"0000");
  run();
  CallBarring::query(false);
  run();
  EXPECT_EQ(CallBarring::getStatus(false), CallBarring::cOutgoingNone);
}

TEST_F(AgainstTheModem, AUssdDialogueOfTwoSteps) {
  // Registers the text awaited, the mode and the reply. Mode 1 keeps the dialogue open for an
  // answer, and mode 0 ends it.
  modem.setUssdAnswer("*100#", 1, "1 Balance 2 Bundles");
  modem.setUssdAnswer("1", 0, "Your balance is 5.00");
  EXPECT_TRUE(SupplementaryServices::execute(u"*100#", true));
  run();
  deliverUssd();
  EXPECT_EQ(SupplementaryServices::getUssdStatus(), SupplementaryServices::cWaitingForUser);
  EXPECT_EQ(std::u16string(SupplementaryServices::getNetworkString()), u"1 Balance 2 Bundles");
  SupplementaryServices::sendUssdString(u"1");
  run();
  deliverUssd();
  // The two bare AT lines come from deliverUssd(); the dialogue itself takes two commands.
  EXPECT_EQ(lines(), "AT+CUSD=1,\"*100#\"|AT|AT+CUSD=1,\"1\"|AT|");
  EXPECT_EQ(SupplementaryServices::getUssdStatus(), SupplementaryServices::cIdle);
  EXPECT_EQ(std::u16string(SupplementaryServices::getNetworkString()), u"Your balance is 5.00");
}

TEST_F(AgainstTheModem, QuotedTextsCannotAddCommands) {
  CallForwarding::set(CallForwarding::cUnconditional, CallForwarding::cEnabled, u"1\";+CLCK=\"AO\",1,\"0000\r\x1A");
  SupplementaryServices::sendUssdString(u"*100\";+CLCK=\"AI\",1,\"0000\"\r\n\x1A#");
  // With its quotes removed the password is no longer 0000, so this barring is refused as well.
  // The AO check below therefore covers both this request and the text hidden in the forwarding
  // number.
  CallBarring::setStatus(CallBarring::cOutgoingAll, u"0000\";+CCFC=0,3,\"0900\"");
  run();
  EXPECT_EQ(modem.core().services.barring.count("AO"), 0u);
  EXPECT_EQ(modem.core().services.barring.count("AI"), 0u);
  const auto forwarded = modem.core().services.forwarding.find({0, 1});
  ASSERT_NE(forwarded, modem.core().services.forwarding.end());
  // A number keeps its digits, and letters become their keypad digits: CLCK turns into 2525 and AO
  // into 26. Joined with the 1 in front and the 1 and 0000 behind, that gives 125252610000;
  // quotes, signs and control characters vanish.
  EXPECT_EQ(forwarded->second.number, "125252610000");
}

TEST_F(AgainstTheModem, TheOperatorListAndAManualSelectionOfAForbiddenNetwork) {
  OperatorSelection::query();
  run();
  // Asserted, not just expected, because the loop below dereferences ten entries.
  ASSERT_EQ(GSM::OperatorSelection::get().size(), 10);
  int forbidden = 0;
  for (int i = 0; i < 10; ++i) {
    const GSM::Operator* op = GSM::OperatorSelection::get().get(i);
    EXPECT_EQ(op->getCode(), 26201 + i);
    if (op->getStatus() == GSM::Operator::cForbidden) ++forbidden;
  }
  EXPECT_EQ(forbidden, 2);
  EXPECT_EQ(GSM::OperatorSelection::get().get(0)->getStatus(), GSM::Operator::cCurrent);

  // Created after the list was read, so it records failures of the selection alone.
  struct Failures : GSM::OperatorSelection {
    void eventFailure(const GSM::Result& r) override { seen.push_back(r); }
    std::vector<GSM::Result> seen;
  } handler;
  GSM::OperatorSelection::set(26204);
  run();
  EXPECT_EQ(lines(), "AT+COPS=?|AT+COPS=1,2,\"26204\"|");
  ASSERT_EQ(handler.seen.size(), 1u);
  EXPECT_EQ(handler.seen[0].source(), GSM::Result::cCmeError);
  EXPECT_EQ(handler.seen[0].functionCode(), 4161);
  // A failed selection discards the list, so it must be queried again before entries are used.
  // Pointers obtained from it earlier should not be kept across a selection.
  EXPECT_EQ(GSM::OperatorSelection::get().size(), 0);
  EXPECT_EQ(GSM::OperatorSelection::getStatus(), GSM::OperatorSelection::cNoList);
}

TEST_F(ModemBench, ThreeWrongPinsWantThePukAndAPukWithANewPinRecovers) {
  // Clears the statuses first, so the returned vector holds what this one query reported and
  // nothing from earlier steps.
  const auto pinState = [&] {
    links.statuses.clear();
    Command::submit(new AtCommands::CPINQuery());
    run();
    return links.statuses;
  };
  EXPECT_EQ(pinState(), std::vector<int>{13});
  // All three wrong entries are queued before anything runs; they are then served one after
  // another and use up the attempts, so the next query gives 14.
  for (int attempt = 0; attempt < 3; ++attempt) Command::submit(new AtCommands::CPIN(nullptr, u"0000", false));
  run();
  ASSERT_EQ(links.signalledFailures.size(), 3u);
  EXPECT_EQ(links.signalledFailures[0], GSM::Result(0, 16, GSM::Result::cCmeError));  // incorrect password
  EXPECT_EQ(pinState(), std::vector<int>{14});
  links.statuses.clear();
  Command::submit(new AtCommands::CPIN(u"12345678", u"4321", false));
  run();
  EXPECT_EQ(links.statuses, std::vector<int>{16});
  // The new PIN is cached, not the PUK, so a later automatic entry uses the code that is now
  // valid.
  EXPECT_EQ(links.cachedPin, u"4321");
  EXPECT_EQ(pinState(), std::vector<int>{16});
}

TEST_F(AgainstTheModem, ThePinLockIsQueriedSetAndItsPasswordChanged) {
  GSM::security->query(GSM::Security::cSimPin);
  run();
  EXPECT_EQ(GSM::security->getStatus(GSM::Security::cSimPin), GSM::Security::cEnabled);
  GSM::security->setStatus(GSM::Security::cSimPin, GSM::Security::cDisabled, u"1234");
  // Queued behind the unlock and served in that order, so both use the old PIN while it is still
  // valid.
  GSM::security->changePassword(GSM::Security::cSimPin, u"1234", u"2468");
  run();
  EXPECT_EQ(GSM::security->getStatus(GSM::Security::cSimPin), GSM::Security::cDisabled);
  GSM::security->query(GSM::Security::cSimPin);
  // Proves the password change took effect: were 1234 still accepted, the status would end as
  // cEnabled. The refusal leaves the cDisabled that the query just before it has read.
  GSM::security->setStatus(GSM::Security::cSimPin, GSM::Security::cEnabled, u"1234");  // the old PIN
  run();
  EXPECT_EQ(GSM::security->getStatus(GSM::Security::cSimPin), GSM::Security::cDisabled);
  EXPECT_EQ(lines(),
            "AT+CLCK=\"SC\",2|AT+CLCK=\"SC\",0,\"1234\"|AT+CPWD=\"SC\",\"1234\",\"2468\"|"
            "AT+CLCK=\"SC\",2|AT+CLCK=\"SC\",1,\"1234\"|");
}

}  // namespace
