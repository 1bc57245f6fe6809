#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AtResponse.h"
#include "AtStream.h"
#include "Command.h"
#include "DecimalField.h"
#include "Driver.h"
#include "EventReceiver.h"
#include "ScriptedPort.h"
#include "SequenceCounter.h"

namespace {

// What happened to the test commands, in order.
struct Log {
  std::vector<std::string> completed;
  std::vector<GSM::Result> results;
  std::vector<int> fields;
  int deleted = 0;
};

class TestCommand : public Command {
 public:
  TestCommand(Log& log, std::string text, const char* prefix = nullptr, short functionCode = 19,
              int32_t queue = cNormalQueue, int32_t discard = cKeepWhenSilent)
      : Command(functionCode, queue, discard), log_(log), text_(std::move(text)), prefix_(prefix) {}
  ~TestCommand() override { ++log_.deleted; }

  void execute(AtStream& stream) override { runQuery(stream, text_.c_str(), prefix_, 0); }
  void parseLine(AtStream& stream) override {
    int value = -1;
    DecimalField(value, -1).read(stream);
    log_.fields.push_back(value);
  }
  void complete() override {
    log_.completed.push_back(text_);
    log_.results.push_back(result_);
    delete this;
  }

 private:
  Log& log_;
  std::string text_;
  const char* prefix_;
};

class CommandEngine : public ::testing::Test {
 protected:
  CommandEngine() {
    driver.beginRun();
    driver.setState(Driver::cRunning);
  }
  ~CommandEngine() override { EventReceiver::get().runCompletedRequests(); }

  GSM::Result submit(const std::string& text, int32_t queue = Command::cNormalQueue,
                     int32_t discard = Command::cKeepWhenSilent, short functionCode = 19) {
    return Command::submit(new TestCommand(log, text, nullptr, functionCode, queue, discard));
  }

  ScriptedPort port;
  RecordingListener listener;
  Driver driver{port, listener};
  Log log;
};

TEST(SequenceCounter, NeverHandsOutZeroAlsoAfterWrapAround) {
  SequenceCounter counter(0xFFFFFFFEu);
  EXPECT_EQ(counter.next(), -1);  // 0xFFFFFFFF
  EXPECT_EQ(counter.next(), 1);
  EXPECT_EQ(counter.next(), 2);
}

TEST_F(CommandEngine, APriorityCommandOvertakesWaitingNormalOnes) {
  for (int i = 0; i < 3; ++i) port.addInput("\r\nOK\r\n");
  const GSM::Result first = submit("+N1");
  submit("+N2");
  submit("+P1", Command::cPriorityQueue);
  EXPECT_EQ(first.functionCode(), 4101);
  EXPECT_NE(first.command(), 0);
  EXPECT_TRUE(driver.isQueued(first.command()));

  driver.serveQueues();
  EXPECT_EQ(port.written, "AT+P1\rAT+N1\rAT+N2\r");
  EXPECT_FALSE(driver.isQueued(first.command()));
  EXPECT_TRUE(log.completed.empty()) << "completions run on the user-interface thread only";
  // One walk completes them all, in the order they were submitted.
  EventReceiver::get().runCompletedRequests();
  EXPECT_EQ(log.completed, (std::vector<std::string>{"+N1", "+N2", "+P1"}));
  for (const auto& result : log.results) EXPECT_TRUE(result.isOk());
}

// A command that may not run yet stays queued; the ones behind it run.
TEST_F(CommandEngine, ACommandNotReadyYetIsPassedAndRunsOnceReady) {
  class Waiting : public TestCommand {
   public:
    Waiting(Log& log, const bool& ready) : TestCommand(log, "+W", nullptr, 19, cPriorityQueue), ready_(ready) {}
    bool isReady() const override { return ready_; }

   private:
    const bool& ready_;
  };
  bool ready = false;
  port.addInput("\r\nOK\r\n");
  port.addInput("\r\nOK\r\n");
  const GSM::Result waiting = Command::submit(new Waiting(log, ready));
  submit("+P1", Command::cPriorityQueue);
  driver.serveQueues();
  EXPECT_EQ(port.written, "AT+P1\r");
  EXPECT_TRUE(driver.isQueued(waiting.command()));
  ready = true;
  driver.serveQueues();
  EXPECT_EQ(port.written, "AT+P1\rAT+W\r");
  EventReceiver::get().runCompletedRequests();
  EXPECT_EQ(log.completed, (std::vector<std::string>{"+W", "+P1"}));
}

TEST_F(CommandEngine, WhileInitialisingOnlyPriorityCommandsRun) {
  driver.setState(Driver::cInitializing);
  port.addInput("\r\nOK\r\n");
  port.addInput("\r\nOK\r\n");
  port.addInput("\r\nOK\r\n");
  submit("+N1");
  submit("+P1", Command::cPriorityQueue);
  driver.serveQueues();
  EXPECT_EQ(port.written, "AT+P1\r");
  driver.startRunning();
  EXPECT_EQ(driver.getState(), Driver::cRunning);
  driver.serveQueues();
  // Entering the normal state first brings the call list up to date.
  EXPECT_EQ(port.written, "AT+P1\rAT+CLCC\rAT+N1\r");
}

TEST_F(CommandEngine, OutcomesReachCompleteWithTheCommandsOwnFunctionCode) {
  port.addInput("\r\nOK\r\n");
  port.addInput("\r\nERROR\r\n");
  port.addInput("\r\n+CME ERROR: 10\r\n");
  port.addInput("\r\n+CMS ERROR: 500\r\n");
  for (const char* text : {"+A", "+B", "+C", "+D"}) submit(text, Command::cNormalQueue, Command::cKeepWhenSilent, 4122);
  driver.serveQueues();
  EventReceiver::get().runCompletedRequests();
  ASSERT_EQ(log.results.size(), 4u);
  EXPECT_TRUE(log.results[0].isOk());
  EXPECT_EQ(log.results[1], GSM::Result(0, 4211, GSM::Result::cStringId));
  EXPECT_EQ(log.results[2], GSM::Result(0, 10, GSM::Result::cCmeError));
  EXPECT_EQ(log.results[3], GSM::Result(0, 500, GSM::Result::cCmsError));
  for (const auto& result : log.results) EXPECT_EQ(result.functionCode(), 4122);
  EXPECT_EQ(std::u16string(log.results[2].getErrorMessage()), u"Cannot dial.\n\nPlease insert your SIM card.");
}

// A command that stops reading at the final result that came in place of its
// answer's line (a read refused by the SIM).
class StopsAtTheRefusal : public Command {
 public:
  explicit StopsAtTheRefusal(Log& log) : Command(19, cNormalQueue, cKeepWhenSilent), log_(log) {}
  void execute(AtStream& stream) override {
    stream.writeText("AT+R").applyManipulator(AtStream::cEndLine);
    AtResponse line("+R:", true);
    stream.expect(line);
  }
  void complete() override {
    log_.results.push_back(result_);
    delete this;
  }

 private:
  Log& log_;
};

TEST_F(CommandEngine, ARefusalEndsItsOwnCommandOnlyAndTheNextIsAnsweredAsTheModemAnswersIt) {
  port.answer("AT+R", "\r\n+CMS ERROR: 314\r\n");
  port.answer("AT+N", "\r\n+N: 7\r\n\r\nOK\r\n");
  Command::submit(new StopsAtTheRefusal(log));
  Command::submit(new TestCommand(log, "+N", "+N:"));
  driver.serveQueues();
  EventReceiver::get().runCompletedRequests();
  ASSERT_EQ(log.results.size(), 2u);
  EXPECT_EQ(log.results[0], GSM::Result(0, 314, GSM::Result::cCmsError));
  EXPECT_TRUE(log.results[1].isOk()) << log.results[1].errorCode();
  EXPECT_EQ(log.fields, std::vector<int>{7});
  EXPECT_EQ(port.getWritten(), "AT+R\rAT+N\r");
}

TEST_F(CommandEngine, ASilentModemDropsADiscardableCommandAndFailsTheOthers) {
  driver.enableCrashDetection(false);
  submit("+CBC", Command::cPriorityQueue, Command::cDiscardWhenSilent);
  submit("+CLCC");
  driver.serveQueues();
  EventReceiver::get().runCompletedRequests();
  EXPECT_EQ(log.completed, std::vector<std::string>{"+CLCC"});
  EXPECT_EQ(log.results[0], GSM::Result(0, 4213, GSM::Result::cStringId));
  EXPECT_EQ(log.deleted, 2);
  EXPECT_EQ(driver.getState(), Driver::cRunning);
}

TEST_F(CommandEngine, ASilentModemWithCrashDetectionStopsServingForTheCrashTest) {
  submit("+CSQ");
  submit("+CREG?");
  driver.serveQueues();
  EXPECT_EQ(driver.getState(), Driver::cCrashTest);
  EXPECT_EQ(port.written, "AT+CSQ\r");
  EXPECT_EQ(EventReceiver::get().pendingCount(), 2);  // +CSQ completed, +CREG? still queued
}

TEST_F(CommandEngine, StoppingDeletesWaitingCommandsAndRefusesNewOnesExactlyOnce) {
  submit("+N1");
  submit("+P1", Command::cPriorityQueue);
  ASSERT_TRUE(driver.stop());
  driver.flushQueue(true);
  driver.flushQueue(false);
  EXPECT_EQ(log.deleted, 2);

  const GSM::Result refused = submit("+N2");
  EXPECT_FALSE(refused.isOk()) << "a dropped command is not reported as queued";
  EXPECT_EQ(refused.errorCode(), 4208u);
  EXPECT_EQ(refused.command(), 0);
  EXPECT_EQ(log.deleted, 3);
  EventReceiver::get().runCompletedRequests();
  EXPECT_TRUE(log.completed.empty());
  EXPECT_EQ(EventReceiver::get().pendingCount(), 0);
}

TEST_F(CommandEngine, ARecoveryFlushCompletesKeptCommandsWith4213) {
  submit("+P1", Command::cPriorityQueue);
  submit("+P2", Command::cPriorityQueue, Command::cDiscardWhenSilent);
  driver.flushQueue(true);
  EventReceiver::get().runCompletedRequests();
  EXPECT_EQ(log.completed, std::vector<std::string>{"+P1"});
  EXPECT_EQ(log.results[0].errorCode(), 4213u);
  EXPECT_EQ(log.deleted, 2);
}

TEST_F(CommandEngine, AClosedChannelRefusesSubmissions) {
  port.close();
  const GSM::Result refused = submit("+N1");
  EXPECT_EQ(refused.errorCode(), 4208u);
  EXPECT_EQ(refused.functionCode(), 4101);
  EXPECT_EQ(log.deleted, 1);
  EXPECT_EQ(Command::submit(nullptr).errorCode(), 4201u);
}

TEST_F(CommandEngine, QueryLinesReachParseLineAndUnsolicitedOnesTheDispatcher) {
  port.addInput("\r\n+CLCC: 1\r\n\r\nRING\r\n\r\n+CLCC: 2\r\n\r\nOK\r\n");
  Command::submit(new TestCommand(log, "+CLCC", "+CLCC:"));
  port.addInput("\r\nOK\r\n");
  submit("+NEXT");
  driver.serveQueues();
  EventReceiver::get().runCompletedRequests();
  EXPECT_EQ(log.fields, (std::vector<int>{1, 2}));
  ASSERT_EQ(listener.unsolicited.size(), 1u);
  EXPECT_EQ(listener.unsolicited[0].first, 0);  // RING
  EXPECT_EQ(log.completed, (std::vector<std::string>{"+CLCC", "+NEXT"}));
  for (const auto& result : log.results) EXPECT_TRUE(result.isOk());
}

TEST_F(CommandEngine, StatesFollowSuspendResumeAndCrashRestart) {
  driver.suspend();
  EXPECT_EQ(driver.getState(), Driver::cStopped);
  EXPECT_TRUE(driver.getStream().isAborted());
  driver.resume(false);  // a basic initialisation is still pending: test the modem
  EXPECT_EQ(driver.getState(), Driver::cCrashTest);
  EXPECT_FALSE(driver.getStream().isAborted());
  driver.restartAfterCrash();  // ignored during a crash test
  EXPECT_EQ(driver.getState(), Driver::cCrashTest);
  driver.setState(Driver::cRunning);
  driver.restartAfterCrash();
  EXPECT_EQ(driver.getState(), Driver::cCrashRecovery);
  driver.startRunning();  // only from state 1
  EXPECT_EQ(driver.getState(), Driver::cCrashRecovery);
}

TEST(EventReceiverWalk, TwoRequestsCompletedBeforeTheWindowRunsAreBothCompletedByOneMessage) {
  struct Counted : Request {
    explicit Counted(int& runs) : runs_(runs) {}
    void complete() override { ++runs_; }
    int& runs_;
  };
  int runs = 0;
  Counted a(runs), b(runs), c(runs);
  ASSERT_TRUE(a.attach() && b.attach() && c.attach());
  a.markComplete();
  c.markComplete();
  EventReceiver::get().runCompletedRequests();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(EventReceiver::get().pendingCount(), 1);
  b.detach();
  EXPECT_EQ(EventReceiver::get().pendingCount(), 0);
}

}  // namespace
