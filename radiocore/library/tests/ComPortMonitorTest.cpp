// The PIN gate's library side against the named events as the multiplexer
// driver creates and waits on them.
#include "ComPortMonitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "Driver.h"
#include "ScriptedPort.h"
#include "TempDevice.h"
#include "win32/errors.h"
#include "win32/kernel.h"

namespace {

bool waitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class CountingMonitor : public ComPortMonitor {
 public:
  ~CountingMonitor() override { stopAndWait(); }
  std::atomic<int> opens{0};

 protected:
  void onPortOpened() override { ++opens; }
};

class PinGate : public ::testing::Test {
 protected:
  // The driver's side: the three events exist before the library looks.
  void SetUp() override {
    portOpened = CreateEventW(nullptr, FALSE, FALSE, u"EV_COM_PORT_OPEN");
    granted = CreateEventW(nullptr, FALSE, FALSE, u"EV_AUTH_SUCCESS");
    refused = CreateEventW(nullptr, FALSE, FALSE, u"EV_AUTH_FAILURE");
    ASSERT_TRUE(portOpened && granted && refused);
    driver.enableCrashDetection(true);
    ASSERT_TRUE(monitor.start().isOk());
  }
  void TearDown() override {
    monitor.stopAndWait();
    for (HANDLE event : {portOpened, granted, refused}) CloseHandle(event);
  }

  // The driver's open: signal the library and take its answer, if any.
  void openPort() {
    SetEvent(portOpened);
    ASSERT_TRUE(waitFor([&] { return monitor.opens == expectedOpens + 1; }));
    ++expectedOpens;
  }
  static bool signalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

  hdk::testing::TempDevice device;
  ScriptedPort port;
  Driver driver{port};
  CountingMonitor monitor;
  HANDLE portOpened = nullptr;
  HANDLE granted = nullptr;
  HANDLE refused = nullptr;
  int expectedOpens = 0;
};

TEST_F(PinGate, AnOpenIsAnsweredOnceAndSharesTheModemMeanwhile) {
  openPort();
  EXPECT_TRUE(monitor.isOpenPending());
  EXPECT_FALSE(driver.isCrashDetectionOn());
  monitor.authorize(true);
  EXPECT_TRUE(signalled(granted));
  EXPECT_FALSE(signalled(refused));
  // A second answer to the same open decides nothing.
  monitor.authorize(false);
  EXPECT_FALSE(signalled(refused));
  EXPECT_FALSE(driver.isCrashDetectionOn());
}

TEST_F(PinGate, AnAnswerWithNoOpenWaitingIsDropped) {
  monitor.authorize(true);
  EXPECT_FALSE(signalled(granted));
  openPort();
  monitor.authorize(false);
  EXPECT_TRUE(signalled(refused));
  EXPECT_FALSE(signalled(granted));
  EXPECT_TRUE(driver.isCrashDetectionOn()) << "no session follows a refused open";
}

TEST(PinGateWithoutDriver, TheMonitorEndsWhenTheDriverMadeNoGate) {
  hdk::testing::TempDevice device;
  CountingMonitor monitor;
  ASSERT_TRUE(monitor.start().isOk());
  ASSERT_TRUE(waitFor([&] { return !monitor.isRunning(); }));
  EXPECT_EQ(monitor.opens, 0);
  // The library's own event is gone again: a later gate is the driver's.
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"EV_COM_PORT_OPEN");
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(event);
}

}  // namespace
