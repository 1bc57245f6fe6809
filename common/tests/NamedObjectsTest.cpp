#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "NamedObjects.h"
#include "TempDevice.h"
#include "hdk/Clock.h"
#include "hdk/Device.h"
#include "hdk/Text.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

using namespace std::chrono_literals;
using hdk::testing::ChildProcess;

// The test process's own waits run on the hand-stepped clock: a wait for a
// mutex ends only because the other process let go, never because time ran
// out, unless the test moves the clock.
class NamedObjects : public ::testing::Test {
 protected:
  NamedObjects() { exit_ = CreateEventW(nullptr, TRUE, FALSE, u"CloseFixtureExit"); }
  ~NamedObjects() override {
    SetEvent(exit_);
    for (auto& child : children_) child->wait(60s);
    CloseHandle(exit_);
  }

  // Starts the fixture and waits (on the host's time) until it is in place.
  void start(const std::vector<std::string>& args) {
    std::u16string readyName = hdk::fromUtf8(args[0] + "Ready");
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
    children_.push_back(std::make_unique<ChildProcess>(CLOSE_FIXTURE, args));
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (WaitForSingleObject(ready, 0) != WAIT_OBJECT_0) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << args[0] << " never got ready";
      std::this_thread::sleep_for(10ms);
    }
    CloseHandle(ready);
  }

  static std::string log(const std::string& mode) {
    std::ifstream in(hdk::deviceDirectory() / (mode + ".log"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The fixture notes "released" after letting go of its mutex, so the test may
  // obtain the mutex first: the log is read until it holds `text`, boundedly.
  static std::string logWith(const std::string& mode, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + 30s;
    std::string current = log(mode);
    while (current.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
      current = log(mode);
    }
    return current;
  }

  // Runs CloseRunningSoftware on another thread, bounded on the host's time.
  static bool closeWithin(DWORD bits, std::chrono::seconds bound) {
    auto closing = std::async(std::launch::async, [bits] { return CloseRunningSoftware(bits); });
    EXPECT_EQ(closing.wait_for(bound), std::future_status::ready) << "still waiting";
    while (closing.wait_for(10ms) != std::future_status::ready) hdk::clock::advance(kCloseWaitMs);
    return closing.get();
  }

  static bool exists(const std::u16string& name) {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (mutex) CloseHandle(mutex);
    return mutex != nullptr;
  }

  hdk::testing::TempDevice device_{hdk::testing::ClockMode::Manual};
  HANDLE exit_ = nullptr;
  std::vector<std::unique_ptr<ChildProcess>> children_;
};

TEST_F(NamedObjects, NothingRunningReturnsAtOnce) {
  EXPECT_TRUE(closeWithin(CLOSE_MAIN_PROGRAM | CLOSE_APPLET, 30s));
  EXPECT_TRUE(WaitForNamedMutex(kMainProgramMutex, 0));
}

TEST_F(NamedObjects, MainProgramClosesOnBitOneAndLeavesTheProtector) {
  start({"main"});
  EXPECT_FALSE(exists(kProtectorMutex));
  EXPECT_FALSE(WaitForNamedMutex(kMainProgramMutex, 0));

  EXPECT_TRUE(closeWithin(CLOSE_MAIN_PROGRAM, 60s));
  std::string main = logWith("main", "close 1\nreleased");
  EXPECT_NE(main.find("message " + std::to_string(GetCloseSoftwareMessage())), std::string::npos) << main;
  EXPECT_NE(main.find("close 1\nreleased"), std::string::npos) << main;
  // The program is still running, and its protector is there for others to see.
  EXPECT_TRUE(exists(kProtectorMutex));
}

TEST_F(NamedObjects, BothBitsWithOnlyTheMainProgramRunning) {
  start({"main"});
  EXPECT_TRUE(closeWithin(CLOSE_MAIN_PROGRAM | CLOSE_APPLET, 60s));
  std::string main = logWith("main", "close 3\nreleased");
  EXPECT_NE(main.find("close 3\nreleased"), std::string::npos) << main;
}

TEST_F(NamedObjects, AppletClosesItsSheetOnBitTwoOnly) {
  start({"applet"});
  EXPECT_TRUE(closeWithin(CLOSE_MAIN_PROGRAM, 30s));  // not the applet's bit: it stays
  EXPECT_FALSE(WaitForNamedMutex(kAppletMutex, 0));

  EXPECT_TRUE(closeWithin(CLOSE_APPLET, 60s));
  std::string applet = logWith("applet", "close 1\nclose 2\nreleased");
  EXPECT_NE(applet.find("close 1\nclose 2\nreleased"), std::string::npos) << applet;
  EXPECT_FALSE(exists(kProtectorMutex));  // only the main program makes it
}

// Started, its mutex taken, its window not yet made when the request goes
// out (the main program the StartUp folder started while the installer
// runs): the request is repeated, and the window made later hears it.
TEST_F(NamedObjects, AProgramWhoseWindowComesAfterTheRequestStillCloses) {
  start({"late"});
  // A window of the test hears the request go out.
  HWND listener = CreateWindowExW(0, u"STATIC", u"listener", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(listener, nullptr);
  auto closing = std::async(std::launch::async, [] { return CloseRunningSoftware(CLOSE_MAIN_PROGRAM); });
  auto deadline = std::chrono::steady_clock::now() + 60s;
  MSG heard{};
  while (!PeekMessageW(&heard, listener, GetCloseSoftwareMessage(), GetCloseSoftwareMessage(), PM_REMOVE)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    std::this_thread::sleep_for(10ms);
  }
  // Only now the program's window.
  HANDLE late = CreateEventW(nullptr, TRUE, FALSE, u"lateWindow");
  SetEvent(late);
  CloseHandle(late);
  logWith("late", "message");
  hdk::clock::advance(kCloseRepeatMs);
  EXPECT_EQ(closing.wait_for(30s), std::future_status::ready) << "the window never heard the request";
  while (closing.wait_for(10ms) != std::future_status::ready) hdk::clock::advance(kCloseWaitMs);
  EXPECT_TRUE(closing.get());
  EXPECT_NE(logWith("late", "close 1\nreleased").find("close 1\nreleased"), std::string::npos);
  DestroyWindow(listener);
}

TEST_F(NamedObjects, AProgramThatKeepsItsMutexMakesTheCloseFailAfterTheWait) {
  start({"stubborn"});
  auto closing = std::async(std::launch::async, [] { return CloseRunningSoftware(CLOSE_MAIN_PROGRAM); });
  // Ten seconds of the test's clock, given in steps so the wait is surely in place.
  auto deadline = std::chrono::steady_clock::now() + 60s;
  while (closing.wait_for(20ms) != std::future_status::ready) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    hdk::clock::advance(1000);
  }
  EXPECT_FALSE(closing.get());
}

TEST_F(NamedObjects, ProtectorWithASuffixLivesAsLongAsItsCreator) {
  start({"protector", "Setup"});
  EXPECT_TRUE(exists(std::u16string(kProtectorMutex) + u"Setup"));
  EXPECT_FALSE(exists(kProtectorMutex));
  SetEvent(exit_);
  auto outcome = children_.back()->wait(60s);
  EXPECT_TRUE(outcome.exited && outcome.exitCode == 0);
  EXPECT_FALSE(exists(std::u16string(kProtectorMutex) + u"Setup"));
}

}  // namespace
