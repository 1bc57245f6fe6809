// The unsolicited reader on a scripted "HDX1:", and the sleep watcher that
// the port's serial events drive.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AtStream.h"
#include "RecordingActions.h"
#include "ScriptedPort.h"
#include "SleepState.h"
#include "UnsolicitedDispatcher.h"
#include "UnsolicitedThread.h"
#include "win32/serial.h"

namespace {

using Actions = std::vector<std::string>;

bool waitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The library's dispatcher, with its actions written down.
class DispatchingListener : public RecordingListener {
 public:
  void dispatchUnsolicited(AtStream& stream, int keywordIndex) override {
    ::dispatchUnsolicited(stream, keywordIndex, actions);
  }
  RecordingActions actions;
};

class UnsolicitedReader : public ::testing::Test {
 protected:
  void TearDown() override { reader.stopAndWait(); }

  // Starts the reader and waits until it waits for serial events.
  void startReading() {
    ASSERT_TRUE(reader.start().isOk());
    ASSERT_TRUE(waitFor([&] { return port.waits >= 1; }));
  }
  Actions seenAfter(size_t count) {
    Actions seen;
    waitFor([&] {
      for (auto& action : listener.actions.take()) seen.push_back(action);
      return seen.size() >= count;
    });
    return seen;
  }

  ScriptedPort port{true};
  DispatchingListener listener;
  UnsolicitedThread reader{&port, listener};
};

TEST_F(UnsolicitedReader, EachKeywordLineIsDispatchedAndOtherLinesSkipped) {
  startReading();
  port.addInput("\r\nRING\r\n\r\n+CLIP: \"+15550177\",145\r\n");
  port.addInputs({"\r\nnoise without a keyword\r\n+CREG: 1,5\r\n_QSIG", "Q: 17,99\r\n"});
  EXPECT_EQ(seenAfter(3), (Actions{"CallerId +15550177,1", "NetStatus 0,5", "Signal 17,99"}));
}

TEST_F(UnsolicitedReader, ABurstThatFillsTheBufferLosesNoLine) {
  startReading();
  // Exactly 160 bytes: ten 16-byte lines.
  std::string burst;
  for (int i = 0; i < 10; ++i) burst += "\r\n_QSIGQ:1" + std::to_string(i) + ",99\r\n";
  ASSERT_EQ(burst.size(), 160u);
  port.addInput(burst);
  port.addInput("\r\n_QBS: 0,55\r\n");
  const Actions seen = seenAfter(11);
  ASSERT_EQ(seen.size(), 11u);
  EXPECT_EQ(seen.front(), "Signal 10,99");
  EXPECT_EQ(seen.back(), "Battery 0,55");
}

TEST_F(UnsolicitedReader, ARingWakeUpGoesStraightToTheCallersNumber) {
  startReading();
  SleepState::get().update(false, 0x1000, listener);   // about to suspend
  SleepState::get().update(false, EV_RING, listener);  // woken by the ring
  port.addInput("\r\nRING\r\n+CLIP: \"0171234\",129\r\n");
  EXPECT_EQ(seenAfter(1), (Actions{"CallerId 0171234,1"}));
  EXPECT_EQ(listener.getStatuses(), (std::vector<int>{8, 17}));
}

TEST_F(UnsolicitedReader, AStopReleasesTheWaitAndClosesThePort) {
  startReading();
  reader.stopAndWait();
  EXPECT_FALSE(reader.isRunning());
  EXPECT_TRUE(port.isClosed());
  EXPECT_TRUE(listener.getStatuses().empty());
}

TEST_F(UnsolicitedReader, APortThatCannotBeOpenedOrWaitedOnEndsTheReader) {
  port.openSucceeds = false;
  ASSERT_TRUE(reader.start().isOk());
  ASSERT_TRUE(waitFor([&] { return !reader.isRunning(); }));
  EXPECT_EQ(listener.getStatuses(), std::vector<int>{0});
  EXPECT_EQ(listener.failures.at(0).errorCode(), 4210u);

  port.openSucceeds = true;
  startReading();
  port.failWaits();
  ASSERT_TRUE(waitFor([&] { return !reader.isRunning(); }));
  EXPECT_EQ(listener.getStatuses(), (std::vector<int>{0, 4}));
}

// The sleep watcher: sequences of waits and the statuses they post.
struct SleepCase {
  const char* what;
  std::vector<std::pair<bool, DWORD>> waits;  // (failed, mask)
  std::vector<int> statuses;
  bool asleep;
};

class SleepWatcher : public ::testing::TestWithParam<SleepCase> {};

TEST_P(SleepWatcher, FollowsTheSerialEvents) {
  const SleepCase& c = GetParam();
  RecordingListener listener;
  SleepState& state = SleepState::get();
  state.reset();
  for (const auto& [failed, mask] : c.waits) state.update(failed, mask, listener);
  EXPECT_EQ(listener.getStatuses(), c.statuses) << c.what;
  EXPECT_EQ(state.isAsleep(), c.asleep) << c.what;
  state.reset();
}

constexpr DWORD kSuspend = 0x1000;

INSTANTIATE_TEST_SUITE_P(
    Sequences, SleepWatcher,
    ::testing::Values(SleepCase{"data while awake", {{false, EV_RXCHAR}, {false, 0}}, {}, false},
                      SleepCase{"suspend announced once", {{false, kSuspend}, {false, kSuspend}}, {8}, true},
                      SleepCase{"woken by data", {{false, kSuspend}, {false, EV_RXCHAR}}, {8, 17}, false},
                      SleepCase{"woken by something else", {{false, kSuspend}, {false, EV_EVENT1}}, {8}, false},
                      SleepCase{"woken without a modem event", {{false, kSuspend}, {true, 0}}, {8, 10}, false},
                      SleepCase{"a failed wait while awake", {{true, 0}}, {}, false},
                      SleepCase{"an empty mask while asleep", {{false, kSuspend}, {false, 0}}, {8}, true}));

TEST(SleepWatcherFlags, ARingWakeEndsWithTheCallAndTheWakeIsSeenOnce) {
  RecordingListener listener;
  SleepState& state = SleepState::get();
  state.reset();
  state.update(false, kSuspend, listener);
  state.update(false, EV_RING, listener);
  EXPECT_TRUE(state.takeWakeSeen());
  EXPECT_FALSE(state.takeWakeSeen());
  state.endRingWake(listener);
  state.endRingWake(listener);
  EXPECT_EQ(listener.getStatuses(), (std::vector<int>{8, 17, 9}));
  state.reset();
}

}  // namespace
