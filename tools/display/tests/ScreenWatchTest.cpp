#include <gtest/gtest.h>

#include <sys/syscall.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "ScreenWatch.h"
#include "TempDevice.h"
#include "hdk/SurfaceFile.h"

namespace {

using namespace std::chrono_literals;

// What the watch told, counted.
class Tellings {
 public:
  void tell() {
    std::lock_guard lock(mutex_);
    ++count_;
    told_.notify_all();
  }
  int count() {
    std::lock_guard lock(mutex_);
    return count_;
  }
  // True when the watch told more than `seen` times (waited for at most ten
  // seconds: a watch that missed the change never tells).
  bool beyond(int seen) {
    std::unique_lock lock(mutex_);
    return told_.wait_for(lock, 10s, [&] { return count_ > seen; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable told_;
  int count_ = 0;
};

// True once a thread of this process sleeps in a vectored futex wait, as the
// watch does between paints (waited for at most ten seconds). A paint before
// then would be seen by the watch's look, not by its wake-up.
bool watchAsleep() {
  const auto until = std::chrono::steady_clock::now() + 10s;
  const std::string waiting = std::to_string(SYS_futex_waitv) + " ";
  do {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      std::ifstream syscall(task.path() / "syscall");
      std::string line;
      if (std::getline(syscall, line) && line.rfind(waiting, 0) == 0) return true;
    }
    std::this_thread::sleep_for(1ms);
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

// The window opens before the handheld boots, as `tools/hdk run` starts them:
// the surfaces' folder comes with the first window. Then every change of
// what the screen shows wakes the watch, the paints of a window drawn by
// another mapping of its surface (as another process draws it) among them.
TEST(ScreenWatchTest, EveryChangeOfTheScreenWakesTheWatch) {
  hdk::testing::TempDevice device;
  Tellings tellings;
  hdk::display::ScreenWatch watch([&] { tellings.tell(); }, 1ms);
  ASSERT_TRUE(tellings.beyond(0)) << "the first look";

  const std::string name = hdk::SurfaceFile::nameOfWindow(0x00010010);
  int seen = tellings.count();
  auto surface = hdk::SurfaceFile::create(name, 40, 30);
  ASSERT_TRUE(surface);
  EXPECT_TRUE(tellings.beyond(seen)) << "a window came";

  for (int paint = 1; paint <= 3; ++paint) {
    ASSERT_TRUE(watchAsleep());
    seen = tellings.count();
    surface->markPainted();
    EXPECT_TRUE(tellings.beyond(seen)) << "paint " << paint;
  }

  seen = tellings.count();
  ASSERT_TRUE(hdk::SurfaceFile::remove(name));
  EXPECT_TRUE(tellings.beyond(seen)) << "the window went";
}

}  // namespace
