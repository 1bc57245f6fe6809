#include "Statistics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "AttachHistory.h"
#include "DeviceImpl.h"
#include "Driver.h"
#include "ScriptedPort.h"
#include "TempDevice.h"
#include "hdk/Clock.h"
#include "hdk/Device.h"
#include "win32/registry.h"

namespace {

using GSM::Statistics;

// The multiplexer's byte counters as the test sets them.
class CountingPort : public ScriptedPort {
 public:
  GSM::Result getByteCounters(DWORD& s, DWORD& r) override {
    s = sent;
    r = received;
    return GSM::Result();
  }
  DWORD sent = 0;
  DWORD received = 0;
};

struct Recorder : Statistics {
  // Without a receiver window the handlers hear of an update on the thread
  // that made it.
  std::atomic<int> updates{0};
  void eventStatisticsUpdated() override { ++updates; }
};

DWORD storedDword(const WCHAR* name) {
  HKEY key = nullptr;
  DWORD value = 0xDEAD, size = sizeof value, type = 0;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"ControlPanel\\GPRS_GSM", 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return value;
}

class StatisticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(hdk::objectStoreRoot() / "Windows");
    Statistics::reset();
    recorder.updates = 0;
    // Sessions are counted while the device runs.
    DeviceImpl::get()->setStatus(DeviceImpl::cRunning);
  }
  void TearDown() override {
    if (Statistics::isDataConnectionActive()) Statistics::endSession();
  }
  // Moves the clock and the counters on, then runs the timer's update.
  void step(uint64_t ms, DWORD sent, DWORD received) {
    hdk::clock::advance(ms);
    port.sent = sent;
    port.received = received;
    Statistics::updateStatistics();
  }

  hdk::testing::TempDevice device{hdk::testing::ClockMode::Manual};
  CountingPort port;
  Driver driver{port};
  Recorder recorder;
};

TEST_F(StatisticsTest, ASessionCountsBytesAndRoundedSeconds) {
  port.sent = 500;
  port.received = 900;
  Statistics::startSession(true);
  EXPECT_TRUE(Statistics::isDataConnectionActive());
  EXPECT_TRUE(GSM::AttachHistory::isSessionOpen());
  step(1000, 1500, 1900);
  step(1499, 1500, 1900);
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalSeconds), 2) << "1499 ms count as 1 s";
  step(1500, 11500, 1900);
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalSeconds), 4) << "1500 ms count as 2 s";
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalTransmitted), 11000);
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalReceived), 1000);
  EXPECT_EQ(Statistics::getInformation(Statistics::SessionTransmitted), 11000);
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalTransmitRate), 2750);
  EXPECT_EQ(Statistics::getInformation(Statistics::SessionReceiveRate), 250);
  EXPECT_EQ(Statistics::getInformation(static_cast<Statistics::InformationType>(10)), 0);
  EXPECT_EQ(recorder.updates.load(), 3);

  Statistics::endSession();
  EXPECT_FALSE(Statistics::isDataConnectionActive());
  EXPECT_FALSE(GSM::AttachHistory::isSessionOpen());
  EXPECT_TRUE(driver.isCrashDetectionOn());
  EXPECT_EQ(storedDword(u"DataTransmitted"), 11000u);
  EXPECT_EQ(storedDword(u"DataReceived"), 1000u);
  EXPECT_EQ(storedDword(u"TimeElapsed"), 4u);
}

// The session's last update (the driver's thread ending it) and the timer's
// update (the receiver window's thread) meet: the bytes and seconds since the
// previous reading are counted once.
TEST_F(StatisticsTest, TheLastUpdateOfASessionAndTheTimersCountEachByteOnce) {
  port.sent = 500;
  port.received = 900;
  Statistics::startSession(true);
  hdk::clock::advance(3000);
  port.sent = 1500;
  port.received = 2900;
  std::latch go(2);
  std::thread timer([&] {
    go.arrive_and_wait();
    Statistics::updateStatistics();
  });
  std::thread driverThread([&] {
    go.arrive_and_wait();
    Statistics::endSession();
  });
  timer.join();
  driverThread.join();
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalTransmitted), 1000);
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalReceived), 2000);
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalSeconds), 3);
  EXPECT_EQ(storedDword(u"DataTransmitted"), 1000u);
}

TEST_F(StatisticsTest, RatesWithoutTimeAreZero) {
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalTransmitRate), 0);
  EXPECT_EQ(Statistics::getInformation(Statistics::SessionTransmitRate), 0);
}

TEST_F(StatisticsTest, RestartedCountersAndHugeTotalsNeverGoNegative) {
  port.sent = 4000000000u;
  Statistics::startSession(true);
  step(1000, 4000000000u + 100, 0);
  // The jacket was put back: the multiplexer counts from 0 again.
  step(1000, 300, 0);
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalTransmitted), 400);
  Statistics::endSession();

  // A later session whose counters restarted in between.
  port.sent = 50;
  Statistics::startSession(false);
  step(1000, 80, 0);
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalTransmitted), 430);
  // Past 2 GiB in total.
  step(1000, 80 + 0x7FFFFFFFu, 0);
  step(1000, 80 + 0xA0000000u, 0);
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalTransmitted), INT32_MAX);
  EXPECT_GT(Statistics::getInformation(Statistics::TotalTransmitRate), 0);
}

TEST_F(StatisticsTest, ResetKeepsTheSessionAndStampsTheResetTime) {
  Statistics::startSession(true);
  step(1000, 100, 100);
  Statistics::reset();
  EXPECT_TRUE(Statistics::isDataConnectionActive());
  EXPECT_EQ(std::u16string(Statistics::getResetTime()), u"1/1/2026 12:00 AM");
  step(2000, 150, 100);
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalTransmitted), 50) << "only what came after the reset";
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalSeconds), 2);
}

TEST_F(StatisticsTest, AResetTimeHandedOutStaysAsItWasWhileAnotherThreadResets) {
  const WCHAR* held = Statistics::getResetTime();
  const std::u16string before(held);
  hdk::clock::advance(2 * 60 * 1000);
  std::thread([] { Statistics::reset(); }).join();
  EXPECT_EQ(std::u16string(held), before);
  EXPECT_NE(std::u16string(Statistics::getResetTime()), before) << "the reset is stamped two minutes later";
}

TEST_F(StatisticsTest, TotalsAndResetTimeSurviveARestart) {
  Statistics::startSession(true);
  step(3000, 1234, 0);
  Statistics::exit();
  Statistics::reset();  // what a fresh library would hold before init
  Statistics::init();
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalTransmitted), 1234);
  EXPECT_EQ(Statistics::getInformation(Statistics::TotalSeconds), 3);
  EXPECT_EQ(Statistics::getInformation(Statistics::SessionTransmitted), 0) << "counts since load start at 0";

  // A reset date of 200 bytes with no zero character is cut, not overrun.
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"ControlPanel\\GPRS_GSM", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, &disposition),
            ERROR_SUCCESS);
  std::u16string long100(100, u'x');
  RegSetValueExW(key, u"ResetDate", 0, REG_SZ, reinterpret_cast<const BYTE*>(long100.data()), 200);
  RegCloseKey(key);
  Statistics::init();
  EXPECT_EQ(std::u16string(Statistics::getResetTime()), long100);
}

}  // namespace
