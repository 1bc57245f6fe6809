// Work handed over from worker threads runs on the thread that made the
// runner, in the order it was handed over, only when that thread pumps; work
// left when the runner goes never runs.
#include "UiThreadRunner.h"

#include <memory>
#include <thread>
#include <vector>

#include "KitFixture.h"

namespace {

using kittest::KitTest;

class UiThreadRunnerTest : public KitTest {};

TEST_F(UiThreadRunnerTest, WorkFromOtherThreadsRunsOnTheRunnersThreadInOrder) {
  UiThreadRunner runner;
  ASSERT_TRUE(runner.Create());
  const std::thread::id uiThread = std::this_thread::get_id();
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(runner.Run([&, i] {
        ran.push_back(i);
        threads.push_back(std::this_thread::get_id());
      }));
    }
  });
  worker.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs before the thread pumps";
  pump();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  for (const std::thread::id& thread : threads) EXPECT_EQ(thread, uiThread);
}

TEST_F(UiThreadRunnerTest, WorkLeftWhenTheRunnerGoesIsDroppedAndLaterWorkRefused) {
  auto kept = std::make_shared<int>(0);
  bool ran = false;
  {
    UiThreadRunner runner;
    EXPECT_FALSE(runner.Run([&] { ran = true; })) << "not made yet";
    ASSERT_TRUE(runner.Create());
    EXPECT_TRUE(runner.Run([&ran, kept] { ran = true; }));
    EXPECT_EQ(kept.use_count(), 2);
    runner.Destroy();
    EXPECT_EQ(kept.use_count(), 1) << "the dropped work was freed";
    EXPECT_FALSE(runner.Run([&] { ran = true; }));
  }
  pump();
  EXPECT_FALSE(ran);
}

}  // namespace
