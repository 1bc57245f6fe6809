// The driver thread against a scripted modem: start-up, commands from another
// thread, a silent modem's test and recovery, and the multiplexer's critical
// errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AtStream.h"
#include "Command.h"
#include "DeviceImpl.h"
#include "Driver.h"
#include "DriverThread.h"
#include "EventReceiver.h"
#include "MultiplexerControlCodes.h"
#include "ScriptedPort.h"
#include "SleepState.h"
#include "hdk/Clock.h"

namespace {

constexpr char kInitLine[] = "ATE0;+CMEE=1;_QPDI=1;+CSMINS=1;_QBSI=1";
constexpr char kOk[] = "\r\nOK\r\n";

struct Outcome {
  std::vector<std::string> completed;
  std::vector<GSM::Result> results;
};

class LineCommand : public Command {
 public:
  LineCommand(Outcome& outcome, std::string text, int32_t discard = cKeepWhenSilent)
      : Command(19, cNormalQueue, discard), outcome_(outcome), text_(std::move(text)) {}
  void execute(AtStream& stream) override { runQuery(stream, text_.c_str(), nullptr, 0); }
  void complete() override {
    outcome_.completed.push_back(text_);
    outcome_.results.push_back(result_);
    delete this;
  }

 private:
  Outcome& outcome_;
  std::string text_;
};

// Runs the user-interface side (the walk of the receiver window) until the
// condition holds; bounded, so a fault fails the test instead of hanging it.
bool uiLoopUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    EventReceiver::get().runCompletedRequests();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// The battery query queued at the end of start-up and the call list asked for
// on running race each other; either may reach the modem first. Tests compare
// what was written with the two in the battery-first order.
std::string inStartOrder(std::string written) {
  const std::string swapped = "AT+CLCC\rAT+CBC\r";
  const auto at = written.find(swapped);
  if (at != std::string::npos) written.replace(at, swapped.size(), "AT+CBC\rAT+CLCC\r");
  return written;
}

class DriverRun : public ::testing::Test {
 protected:
  // Pauses of 2 s between attempts and after a multiplexer restart: run the
  // layer's clock faster, though not so fast that a loaded machine's delays
  // count as the modem's seconds.
  void SetUp() override {
    setenv("HDK_CLOCK_SCALE", "20", 1);
    hdk::clock::useScaledClock();
    port.answer(kInitLine, kOk);
    port.answer("AT+CREG?", "\r\n+CREG: 1,1\r\n\r\nOK\r\n");
    port.answer("AT+CBC", "\r\n+CBC: 0,80\r\n\r\nOK\r\n");
    port.answer("AT+CLCC", kOk);
  }
  void TearDown() override {
    driver.stopAndWait();
    EventReceiver::get().runCompletedRequests();
    unsetenv("HDK_CLOCK_SCALE");
    hdk::clock::useScaledClock();
  }

  void startAndWaitRunning() {
    ASSERT_TRUE(driver.start().isOk());
    ASSERT_TRUE(uiLoopUntil([&] { return listener.getStatuses() == std::vector<int>{16}; }));
    driver.startRunning();
    ASSERT_EQ(driver.getState(), Driver::cRunning);
  }

  ScriptedPort port;
  ScriptedPort unsolicitedPort{true};
  RecordingListener listener;
  Driver driver{port, listener, &unsolicitedPort};
  Outcome outcome;
};

TEST_F(DriverRun, StartsTheModemAndRunsCommandsSubmittedFromAnotherThread) {
  startAndWaitRunning();
  port.answer("AT+CSQ", "\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
  port.answer("AT+CPIN?", "\r\n+CME ERROR: 10\r\n");
  std::thread submitter([&] {
    Command::submit(new LineCommand(outcome, "+CSQ"));
    Command::submit(new LineCommand(outcome, "+CPIN?"));
  });
  submitter.join();
  ASSERT_TRUE(uiLoopUntil([&] { return outcome.completed.size() == 2; }));
  EXPECT_TRUE(outcome.results[0].isOk());
  EXPECT_EQ(outcome.results[1], GSM::Result(0, 10, GSM::Result::cCmeError));
  EXPECT_EQ(inStartOrder(port.getWritten()),
            std::string(kInitLine) + "\rAT+CREG?\rAT+CBC\rAT+CLCC\rAT+CSQ\rAT+CPIN?\r");

  driver.stopAndWait();
  EXPECT_EQ(driver.getState(), Driver::cOutOfOrder);
  EXPECT_FALSE(driver.isRunning());
  // Submissions after the stop are refused and never completed.
  EXPECT_FALSE(Command::submit(new LineCommand(outcome, "+LATE")).isOk());
}

TEST_F(DriverRun, TheUnsolicitedReaderRunsWithTheDriver) {
  startAndWaitRunning();
  unsolicitedPort.addInput("\r\n+CREG: 5\r\n");
  ASSERT_TRUE(uiLoopUntil([&] { return !listener.getUnsolicited().empty(); }));
  EXPECT_EQ(listener.getUnsolicited().front(), (std::pair<int, std::string>{6, " 5"}));
  driver.stopAndWait();
  EXPECT_TRUE(unsolicitedPort.isClosed()) << "the reader closed its port with the driver";
}

TEST_F(DriverRun, ASilentModemIsTestedAndBackInServiceWhenItAnswers) {
  startAndWaitRunning();
  port.answer("AT", kOk);
  Command::submit(new LineCommand(outcome, "+CSQ"));  // no answer: silent
  ASSERT_TRUE(uiLoopUntil([&] { return listener.getStatuses().size() == 2; }));
  EXPECT_EQ(listener.getStatuses(), (std::vector<int>{16, 9}));
  EXPECT_EQ(driver.getState(), Driver::cInitializing);
  ASSERT_TRUE(uiLoopUntil([&] { return outcome.completed.size() == 1; }));
  EXPECT_EQ(outcome.results[0].errorCode(), 4213u);
  EXPECT_EQ(inStartOrder(port.getWritten()), std::string(kInitLine) + "\rAT+CREG?\rAT+CBC\rAT+CLCC\rAT+CSQ\rAT\r");
  EXPECT_TRUE(port.events.empty()) << "no multiplexer restart was needed";
}

TEST_F(DriverRun, AModemThatFailsItsTestIsRestartedThroughTheMultiplexer) {
  startAndWaitRunning();
  // "AT" gets no answer; after the multiplexer restart the quiet initialisation works.
  port.answer(kInitLine, kOk);
  Command::submit(new LineCommand(outcome, "+CSQ", Command::cDiscardWhenSilent));
  ASSERT_TRUE(uiLoopUntil([&] { return listener.getStatuses().size() == 2; }));
  EXPECT_EQ(listener.getStatuses(), (std::vector<int>{16, 9}));
  // The initialisation done, the battery is asked again.
  const std::string expected = std::string(kInitLine) + "\rAT+CREG?\rAT+CBC\rAT+CLCC\rAT+CSQ\rAT\r" + kInitLine + "\rAT+CBC\r";
  EXPECT_TRUE(uiLoopUntil([&] { return inStartOrder(port.getWritten()) == expected; })) << port.getWritten();
  EXPECT_EQ(port.events, (std::vector<std::string>{"disable multiplexer", "enable multiplexer"}));
  EXPECT_TRUE(uiLoopUntil([&] { return unsolicitedPort.opens >= 2 && !unsolicitedPort.isClosed(); }))
      << "the unsolicited reader was stopped for the restart and runs again: " << unsolicitedPort.opens << " opens, "
      << unsolicitedPort.waits << " waits";
  ASSERT_TRUE(uiLoopUntil([&] { return listener.getWaitCursor().size() == 2; }));
  EXPECT_EQ(listener.getWaitCursor(), (std::vector<bool>{true, false}));
  // The start's registration, then both networks lost to the restart.
  EXPECT_EQ(listener.netStatuses, (std::vector<std::pair<int, int>>{{0, 1}, {0, 0}, {1, 0}}));
  EXPECT_EQ(driver.getState(), Driver::cInitializing);
  EventReceiver::get().runCompletedRequests();
  EXPECT_TRUE(outcome.completed.empty()) << "the discardable command disappears";
}

TEST_F(DriverRun, AFailedRecoveryReportsTheDeviceNotResponding) {
  startAndWaitRunning();
  port.multiplexerEnables = false;
  Command::submit(new LineCommand(outcome, "+CSQ"));
  ASSERT_TRUE(uiLoopUntil([&] { return listener.getStatuses().size() >= 2; }));
  // Until the device object keeps the status it was told, the driver cannot see
  // that it already reported "not responding" and may report it again; every
  // report after start-up is that one.
  const auto statuses = listener.getStatuses();
  EXPECT_EQ(statuses.front(), 16);
  EXPECT_TRUE(std::all_of(statuses.begin() + 1, statuses.end(), [](int s) { return s == 1; }))
      << ::testing::PrintToString(statuses);
}

TEST_F(DriverRun, CriticalErrorsOfTheMultiplexerReachTheDriver) {
  startAndWaitRunning();
  // A query that reads the reset code slot (0) does not end DriverThread.
  port.cancelCriticalErrorQuery();
  port.reportCriticalError(5);  // not responding
  ASSERT_TRUE(uiLoopUntil([&] { return listener.getStatuses().size() == 2; }));
  EXPECT_EQ(listener.getStatuses(), (std::vector<int>{16, 1}));
  port.reportCriticalError(11);  // device removed
  ASSERT_TRUE(uiLoopUntil([&] { return driver.getState() == Driver::cStopped; }));
  EXPECT_TRUE(driver.getStream().isAborted());
}

// The multiplexer reports a modem that restarted by itself: the driver
// restarts the multiplexer (no crash test, so no disable first) and brings the
// modem back. A modem the device is powering down is not restarted.
TEST_F(DriverRun, ARestartReportedByTheMultiplexerRecoversTheModemUnlessItIsBeingPoweredDown) {
  startAndWaitRunning();
  DeviceImpl& device = *DeviceImpl::get();
  device.setStatus(DeviceImpl::cPoweringDown);
  port.reportCriticalError(DriverThread::cCrashRestart);
  port.reportCriticalError(DriverThread::cNotResponding);  // handled after it, in order
  ASSERT_TRUE(uiLoopUntil([&] { return listener.getStatuses().size() == 2; }));
  EXPECT_EQ(listener.getStatuses(), (std::vector<int>{16, 1}));
  EXPECT_TRUE(port.events.empty());
  EXPECT_EQ(driver.getState(), Driver::cRunning);

  device.shutdown();  // status 0 again, its power-down pauses cancelled
  port.answer(kInitLine, kOk);
  port.reportCriticalError(DriverThread::cCrashRestart);
  ASSERT_TRUE(uiLoopUntil([&] { return listener.getStatuses().size() == 3; }));
  EXPECT_EQ(listener.getStatuses(), (std::vector<int>{16, 1, 9}));
  EXPECT_EQ(port.events, std::vector<std::string>{"enable multiplexer"});
  EXPECT_EQ(driver.getState(), Driver::cInitializing);
}

// The handheld has announced its suspend: a crash test then learns that the
// modem answers, but neither initialises, restarts nor reports anything; the
// wake-up decides what follows.
TEST_F(DriverRun, ACrashTestWhileTheHandheldSuspendsDoesNothingMore) {
  ASSERT_TRUE(port.open(u"HDX2:", true).isOk());
  SleepState::get().update(false, MultiplexerControlCodes::kEventSuspending, listener);
  driver.setState(Driver::cCrashTest);
  port.answer("AT", kOk);
  driver.recover();
  EXPECT_EQ(driver.getState(), Driver::cCrashTest);
  EXPECT_EQ(port.getWritten(), "AT\r");
  EXPECT_EQ(listener.getStatuses(), std::vector<int>{8});  // the suspend's own
  EXPECT_TRUE(listener.getWaitCursor().empty());
  EXPECT_TRUE(port.events.empty());
  SleepState::get().reset();
}

TEST_F(DriverRun, AChannelThatCannotBeOpenedEndsTheDriverAndRefusesCommands) {
  port.openSucceeds = false;
  ASSERT_TRUE(driver.start().isOk());
  ASSERT_TRUE(uiLoopUntil([&] { return !driver.isRunning(); }));
  EXPECT_EQ(driver.getState(), Driver::cOutOfOrder);
  EXPECT_EQ(listener.getStatuses(), std::vector<int>{0});
  const GSM::Result refused = Command::submit(new LineCommand(outcome, "+CSQ"));
  EXPECT_EQ(refused.errorCode(), 4208u);
}

// A modem that refuses the start-up line ends the run; the multiplexer's
// query is cancelled while the channel is still open, so the end does not
// wait for ever on DriverThread.
TEST_F(DriverRun, AStartTheModemRefusesEndsTheRunWithItsThreads) {
  port.forget(kInitLine);
  port.answer(kInitLine, "\r\nERROR\r\n");
  port.answer(kInitLine, "\r\nERROR\r\n");
  ASSERT_TRUE(driver.start().isOk());
  const bool ended = uiLoopUntil([&] { return !driver.isRunning(); });
  if (!ended) port.reportCriticalError(DriverThread::cDeviceBack);  // lets the test end
  EXPECT_TRUE(ended);
  EXPECT_EQ(driver.getState(), Driver::cOutOfOrder);
  EXPECT_TRUE(port.isClosed());
}

// A program closed as it starts (as the installer closes the one the
// handheld started, to put its files in place) stops the driver while the
// channel opens with the multiplexer's start: the run ends there, without a
// word to the modem and with nothing reported of it.
TEST_F(DriverRun, AStopWhileTheChannelOpensEndsTheRunWithoutAWordToTheModem) {
  port.holdOpens();
  ASSERT_TRUE(driver.start().isOk());
  ASSERT_TRUE(uiLoopUntil([&] { return port.opening.load(); }));
  std::thread closing([&] { driver.stopAndWait(); });
  const bool stopAsked = uiLoopUntil([&] { return port.aborts > 0; });
  port.releaseOpens();
  closing.join();
  ASSERT_TRUE(stopAsked);
  EXPECT_EQ(port.getWritten(), "");
  EXPECT_TRUE(listener.getStatuses().empty()) << ::testing::PrintToString(listener.getStatuses());
  EXPECT_EQ(unsolicitedPort.opens, 0);
  EXPECT_TRUE(port.isClosed());
  EXPECT_EQ(driver.getState(), Driver::cOutOfOrder);
}

// The pause after a refused start-up line ends with a stop: the line is not
// tried again for a driver that is going. The layer's clock stands still, so
// that the pause cannot pass before the stop comes; once the stop was asked
// for, time is moved on only so that a driver still pausing reaches its
// second attempt and the test fails instead of hanging.
TEST_F(DriverRun, AStopDuringThePauseAfterARefusedStartEndsTheRunAtOnce) {
  hdk::clock::useManualClock();
  port.forget(kInitLine);
  port.answer(kInitLine, "\r\nERROR\r\n");
  port.answer(kInitLine, kOk);
  ASSERT_TRUE(driver.start().isOk());
  ASSERT_TRUE(uiLoopUntil([&] { return port.getWritten() == std::string(kInitLine) + "\r"; }));
  std::thread closing([&] { driver.stopAndWait(); });
  const bool stopAsked = uiLoopUntil([&] { return port.aborts > 0; });
  const bool ended = uiLoopUntil([&] {
    hdk::clock::advance(100);
    return !driver.isRunning();
  });
  closing.join();
  ASSERT_TRUE(stopAsked);
  EXPECT_TRUE(ended);
  EXPECT_EQ(port.getWritten(), std::string(kInitLine) + "\r");
  EXPECT_TRUE(listener.getStatuses().empty()) << ::testing::PrintToString(listener.getStatuses());
}

// The library's exit may come right after the start, before the thread's
// body has begun to wait in the multiplexer's query.
TEST(DriverThreadStop, AStopRightAfterTheStartEndsTheThread) {
  ScriptedPort port;
  ASSERT_TRUE(port.open(u"HDX2:", true).isOk());  // the thread waits on the open channel
  RecordingListener listener;
  Driver driver{port, listener};
  for (int i = 0; i < 20; ++i) {
    DriverThread thread(driver, port, listener);
    ASSERT_TRUE(thread.start().isOk());
    thread.stopAndWait();
    EXPECT_FALSE(thread.isRunning());
  }
}

}  // namespace
