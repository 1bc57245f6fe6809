// The engine in one process with Chanmux.dll, the device manager and the
// simulated modem: commands through "HDX2:", unsolicited results through
// "HDX1:", and the dial-up port handed to another program and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AtStream.h"
#include "ChanmuxModem.h"
#include "ComPortMonitor.h"
#include "Command.h"
#include "Driver.h"
#include "EventReceiver.h"
#include "PhoneImpl.h"
#include "RecordingActions.h"
#include "ScriptedPort.h"
#include "SerialChannel.h"
#include "UnsolicitedDispatcher.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

using namespace std::chrono_literals;
using Actions = std::vector<std::string>;

struct Outcome {
  std::vector<std::string> completed;
  std::vector<GSM::Result> results;
  std::vector<bool> onThisThread;
};

class LineCommand : public Command {
 public:
  LineCommand(Outcome& outcome, std::string text, int timeoutSeconds = 0)
      : Command(19, cNormalQueue, cKeepWhenSilent), outcome_(outcome), text_(std::move(text)),
        timeoutSeconds_(timeoutSeconds), thread_(std::this_thread::get_id()) {}
  void execute(AtStream& stream) override { runQuery(stream, text_.c_str(), nullptr, timeoutSeconds_); }
  void complete() override {
    outcome_.completed.push_back(text_);
    outcome_.results.push_back(result_);
    outcome_.onThisThread.push_back(std::this_thread::get_id() == thread_);
    delete this;
  }

 private:
  Outcome& outcome_;
  std::string text_;
  int timeoutSeconds_;
  std::thread::id thread_;
};

// Device statuses written down; unsolicited codes go through the library's
// dispatcher, whose events are written down and posted to the receiver.
class EndToEndListener : public RecordingListener {
 public:
  EndToEndListener() { actions.forward = true; }
  void dispatchUnsolicited(AtStream& stream, int keywordIndex) override {
    ::dispatchUnsolicited(stream, keywordIndex, actions);
  }
  RecordingActions actions;
};

// Answers the PIN gate at once, as the device does once the SIM is ready.
class AnsweringMonitor : public ComPortMonitor {
 public:
  ~AnsweringMonitor() override { stopAndWait(); }
  std::atomic<bool> grant{true};
  std::atomic<int> opens{0};

 protected:
  void onPortOpened() override {
    ++opens;
    authorize(grant);
  }
};

class EngineOnChanmux : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(modem.isReady());
    modem.withModem([this](hdk::sim::Modem& m) {
      configure(m.core().behaviour);
      return 0;
    });
    ASSERT_TRUE(EventReceiver::get().create().isOk());
    ASSERT_TRUE(driver.start().isOk());
    ASSERT_TRUE(pumpUntil([&] { return !listener.getStatuses().empty(); }));
    if (registrationChecked()) {
      ASSERT_EQ(listener.getStatuses(), std::vector<int>{16}) << "registered on the simulated network";
    }
    driver.startRunning();
  }
  void TearDown() override {
    monitor.stopAndWait();
    driver.stopAndWait();
    pumpUntil([] { return EventReceiver::get().queuedEventCount() == 0; });
    EventReceiver::get().destroy();
    // A call that rang started the ring tone's thread, which plays from this
    // test's handheld: it ends before the handheld goes.
    PhoneImpl::instance().stopRinging();
  }

  // The modem's behaviour from its first byte on.
  virtual void configure(hdk::sim::ModemBehaviour&) {}
  virtual bool registrationChecked() const { return true; }

  // Runs this thread's window loop (the user-interface thread) until `done`.
  static bool pumpUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      MSG message;
      if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
      } else {
        std::this_thread::sleep_for(2ms);
      }
    }
    return true;
  }

  GSM::Result run(const std::string& line, int timeoutSeconds = 0) {
    const size_t before = outcome.completed.size();
    Command::submit(new LineCommand(outcome, line, timeoutSeconds));
    if (!pumpUntil([&] { return outcome.completed.size() > before; })) return GSM::Result(0, 1460, GSM::Result::cSystemError);
    EXPECT_TRUE(outcome.onThisThread.back()) << line << " completed on the user-interface thread";
    return outcome.results.back();
  }

  // What the dispatcher did, once `count` things were seen.
  Actions seenAfter(size_t count) {
    pumpUntil([&] {
      for (auto& action : listener.actions.take()) seen.push_back(action);
      return seen.size() >= count;
    });
    Actions taken;
    taken.swap(seen);
    return taken;
  }

  ChanmuxModem modem;
  EndToEndListener listener;
  SerialChannel channel{listener};
  Driver driver{channel, listener};
  AnsweringMonitor monitor;
  Outcome outcome;
  Actions seen;
};

TEST_F(EngineOnChanmux, CommandsCompleteWithTheModemsFinalResults) {
  EXPECT_TRUE(run("").isOk());
  EXPECT_EQ(run("+NOSUCHCOMMAND"), GSM::Result(0, 4211, GSM::Result::cStringId));
  modem.withModem([](hdk::sim::Modem& m) {
    m.removeSim();
    return 0;
  });
  EXPECT_EQ(run("+CIMI"), GSM::Result(0, 10, GSM::Result::cCmeError));
}

TEST_F(EngineOnChanmux, UnsolicitedResultsOnHdx1ReachTheReceiver) {
  ASSERT_TRUE(run("+CREG=1;+CLIP=1").isOk());
  modem.withModem([](hdk::sim::Modem& m) {
    m.loseNetwork();
    return 0;
  });
  EXPECT_EQ(seenAfter(1), (Actions{"NetStatus 0,2"}));  // searching
  modem.withModem([](hdk::sim::Modem& m) {
    m.returnNetwork();
    return 0;
  });
  EXPECT_EQ(seenAfter(1), (Actions{"NetStatus 0,1"}));
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!modem.withModem([](hdk::sim::Modem& m) { return m.incomingCall("+15550177").has_value(); }) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  EXPECT_EQ(seenAfter(1), (Actions{"CallerId +15550177,1"}));
  EXPECT_TRUE(pumpUntil([] { return EventReceiver::get().queuedEventCount() == 0; }))
      << "every event was dispatched on the user-interface thread";
  // The AT channel still serves commands.
  EXPECT_TRUE(run("").isOk());
}

TEST_F(EngineOnChanmux, ABurstOfAFullBufferOnHdx1LosesNoLine) {
  std::string burst;
  for (int i = 0; i < 10; ++i) burst += "\r\n_QSIGQ:1" + std::to_string(i) + ",99\r\n";
  ASSERT_EQ(burst.size(), 160u);
  modem.withModem([&](hdk::sim::Modem& m) {
    m.sendOnChannel(1, burst);
    m.sendOnChannel(1, "\r\n_QBS: 0,55\r\n");
    return 0;
  });
  const Actions seen = seenAfter(11);
  ASSERT_EQ(seen.size(), 11u) << ::testing::PrintToString(seen);
  EXPECT_EQ(seen.front(), "Signal 10,99");
  EXPECT_EQ(seen.back(), "Battery 0,55");
}

TEST_F(EngineOnChanmux, TheDialUpPortIsHandedOutThroughThePinGateAndComesBack) {
  ASSERT_TRUE(monitor.start().isOk());
  ASSERT_TRUE(driver.isCrashDetectionOn());

  HANDLE com = INVALID_HANDLE_VALUE;
  std::thread opener([&] {
    com = CreateFileW(u"COM5:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  });
  opener.join();
  ASSERT_NE(com, INVALID_HANDLE_VALUE);
  EXPECT_EQ(monitor.opens, 1);
  EXPECT_FALSE(driver.isCrashDetectionOn()) << "the modem is shared while the port is out";
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(com, "AT\r", 3, &written, nullptr));
  EXPECT_TRUE(run("").isOk()) << "the library's own commands go on meanwhile";

  CloseHandle(com);
  EXPECT_TRUE(pumpUntil([&] { return driver.isCrashDetectionOn(); })) << "the port came back";

  monitor.grant = false;
  std::thread refused([&] {
    com = CreateFileW(u"COM5:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  });
  refused.join();
  EXPECT_EQ(com, INVALID_HANDLE_VALUE);
  EXPECT_EQ(monitor.opens, 2);
  EXPECT_TRUE(driver.isCrashDetectionOn()) << "a refused open leaves the modem to the library";
}

// A modem that answers a bare CR with an empty line (the wake-up CRs before
// +CMUX) and refuses a command: every final result ends the command it
// answers and no other.
class EngineOnQuirkyModem : public EngineOnChanmux {
 protected:
  void configure(hdk::sim::ModemBehaviour& behaviour) override {
    behaviour.emptyLineForBareCr = true;  // the wake-up CRs before +CMUX get empty lines
    behaviour.refusedCommand = "+CGSN";
  }
  // Registration may come after the start-up's query: not the subject here.
  bool registrationChecked() const override { return false; }
};

TEST_F(EngineOnQuirkyModem, EachFinalResultEndsTheCommandItAnswers) {
  const GSM::Result kError(0, 4211, GSM::Result::cStringId);
  EXPECT_EQ(run("+CGSN"), kError);
  EXPECT_TRUE(run("+CGMI").isOk());
  EXPECT_EQ(run("+NOSUCHCOMMAND"), kError);
}

}  // namespace
