// Chanmux.dll through the device manager on the simulated jacket, when the
// jacket goes away and comes back, when the modem's firmware crashes, and
// with data on the GPRS channel.
#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <mutex>
#include <vector>

#include "ChanmuxDriverFixture.h"
#include "hdk/Clock.h"
#include "modem/Gsm0710Frame.h"
#include "modem/ModemTrace.h"

namespace chanmux {
namespace {

using namespace std::chrono_literals;

constexpr DWORD kHdxDeviceRemoved = 0x20000001;

// RadioCore's driver thread: the critical-error codes in the order they come.
class CriticalCodes {
 public:
  explicit CriticalCodes(HANDLE port) : port_(port) {
    thread_ = std::thread([this] {
      while (!stopping_) {
        uint32_t code = 0;
        DWORD returned = 0;
        if (!DeviceIoControl(port_, IOCTL_COM_CRITICAL_ERROR_QUERY, nullptr, 0, &code, sizeof code, &returned,
                             nullptr))
          break;
        if (code == 0) continue;
        std::lock_guard lock(mutex_);
        codes_.push_back(code);
      }
    });
  }
  ~CriticalCodes() {
    stopping_ = true;
    DeviceIoControl(port_, IOCTL_COM_CANCEL_CRITICAL_ERROR_QUERY, nullptr, 0, nullptr, 0, nullptr, nullptr);
    thread_.join();
  }
  // Waits (bounded) until `code` came; the codes so far.
  std::vector<uint32_t> waitForCode(uint32_t code) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (std::find(codes_.begin(), codes_.end(), code) != codes_.end() ||
            std::chrono::steady_clock::now() > deadline)
          return codes_;
      }
      std::this_thread::sleep_for(20ms);
    }
  }
  // Waits (bounded) until `count` codes came.
  std::vector<uint32_t> waitFor(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (codes_.size() >= count || std::chrono::steady_clock::now() > deadline) return codes_;
      }
      std::this_thread::sleep_for(20ms);
    }
  }

 private:
  HANDLE port_;
  std::mutex mutex_;
  std::vector<uint32_t> codes_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

TEST_F(ChanmuxDriverTest, ARemovedJacketIsReportedOnceAndItsReturnIsToldToTheWaiters) {
  HANDLE hdx2 = open(u"HDX2:");
  HANDLE mpx = open(u"MPX1:");
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  ASSERT_NE(mpx, INVALID_HANDLE_VALUE);
  startMultiplexer(hdx2);
  writeText(hdx2, "AT\r");
  ASSERT_NE(readUntil(hdx2, "OK\r\n").find("OK"), std::string::npos);
  const DWORD mask = EV_EVENT1;
  ASSERT_TRUE(control(mpx, IOCTL_SERIAL_SET_WAIT_MASK, &mask, sizeof mask));

  CriticalCodes codes(mpx);
  auto& socket = jacket_->jacket().socket();
  auto card = socket.card();
  socket.remove();
  EXPECT_EQ(codes.waitFor(1), std::vector<uint32_t>{11});  // DeviceRemoved
  char buffer[16];
  DWORD n = 99;
  SetLastError(0);
  ReadFile(hdx2, buffer, sizeof buffer, &n, nullptr);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(GetLastError(), kHdxDeviceRemoved);

  // The modem kept framing on its own supply: re-synchronisation finds it so
  // and tells the waiters the device is back, with no further code; after a
  // re-insertion (not a resume) RadioCore opens the channels again.
  DWORD events = 0;
  std::thread waiter([&] { control(mpx, IOCTL_SERIAL_WAIT_ON_MASK, nullptr, 0, &events, sizeof events); });
  socket.insert(card);
  waiter.join();
  EXPECT_EQ(events, static_cast<DWORD>(EV_EVENT1));
  ASSERT_TRUE(control(hdx2, IOCTL_MPX_ENABLE)) << GetLastError();
  writeText(hdx2, "AT\r");
  EXPECT_NE(readUntil(hdx2, "OK\r\n").find("OK"), std::string::npos);
  EXPECT_EQ(codes.waitFor(1), std::vector<uint32_t>{11});
}

TEST_F(ChanmuxDriverTest, AFirmwareCrashInACommandIsReportedAndTheChannelsOpenAgain) {
  HANDLE hdx2 = open(u"HDX2:");
  HANDLE mpx = open(u"MPX1:");
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  startMultiplexer(hdx2);
  CriticalCodes codes(mpx);
  writeText(hdx2, "AT+CGMI\r");
  jacket_->withModem([](hdk::sim::Modem& modem) { modem.crash(); });
  EXPECT_EQ(codes.waitFor(1), std::vector<uint32_t>{6});  // CrashRestart
  // RadioCore opens the channels again; the restarted modem is framing already.
  ASSERT_TRUE(control(hdx2, IOCTL_MPX_ENABLE)) << GetLastError();
  writeText(hdx2, "AT\r");
  EXPECT_NE(readUntil(hdx2, "OK\r\n").find("OK"), std::string::npos);
}

TEST_F(ChanmuxDriverTest, AResumeWithARingWakeBringsTheRingToHdx1) {
  HANDLE hdx1 = open(u"HDX1:");
  HANDLE hdx2 = open(u"HDX2:");
  ASSERT_NE(hdx1, INVALID_HANDLE_VALUE);
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  startMultiplexer(hdx2);
  const DWORD mask = EV_EVENT2;
  ASSERT_TRUE(control(hdx1, IOCTL_SERIAL_SET_WAIT_MASK, &mask, sizeof mask));

  auto& manager = hdk::devices::DeviceManager::host();
  auto& socket = jacket_->jacket().socket();
  manager.suspend();
  DWORD events = 0;
  EXPECT_TRUE(control(hdx1, IOCTL_SERIAL_WAIT_ON_MASK, nullptr, 0, &events, sizeof events));
  EXPECT_EQ(events, static_cast<DWORD>(EV_EVENT2));  // the suspend, told to RadioCore's unsolicited port
  socket.suspend();
  ASSERT_TRUE(jacket_->withModem([](hdk::sim::Modem& modem) { return modem.ringWake("+15550177").has_value(); }));
  socket.resume();
  manager.resume(hdk::devices::WakeReason::Ring);
  // The modem kept its channels through the suspend: the ring it woke the
  // handheld with arrives on HDX1: without the channels being opened again.
  EXPECT_NE(readUntil(hdx1, "RING").find("RING"), std::string::npos);
  writeText(hdx2, "AT\r");
  EXPECT_NE(readUntil(hdx2, "OK\r\n").find("OK"), std::string::npos);
}

// RadioCore reopens its ports while the jacket is away: the open waits for
// the jacket and succeeds once it is back.
TEST_F(ChanmuxDriverTest, AnHdxOpenWhileTheJacketIsAwayWaitsForItsReturn) {
  HANDLE hdx2 = open(u"HDX2:");
  HANDLE mpx = open(u"MPX1:");
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  startMultiplexer(hdx2);
  CriticalCodes codes(mpx);
  auto& socket = jacket_->jacket().socket();
  auto card = socket.card();
  socket.remove();
  ASSERT_EQ(codes.waitFor(1), std::vector<uint32_t>{11});
  std::atomic<bool> inserted{false};
  std::thread returning([&] {
    std::this_thread::sleep_for(700ms);
    inserted = true;
    socket.insert(card);
  });
  HANDLE hdx1 = open(u"HDX1:");
  const bool waited = inserted;
  returning.join();
  EXPECT_NE(hdx1, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(waited);
}

// The host stalls (a loaded machine) just as the driver's start has heard
// the modem echo its flags: the modem's answer to "AT" comes after the
// driver stopped waiting for it.
class ChanmuxStalledProbeTest : public ChanmuxDriverTest {
 protected:
  void beforeDriver(testing::HostedJacket& jacket) override {
    hdk::sim::keepRecentTrace(20);
    stall_ = std::thread([&jacket] {
      const auto deadline = std::chrono::steady_clock::now() + 20s;
      auto echoed = [] {
        for (const std::string& line : hdk::sim::recentTrace())
          if (line.find(" > \\xf9") != std::string::npos) return true;
        return false;
      };
      while (!echoed() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
      jacket.withModem([](hdk::sim::Modem&) { std::this_thread::sleep_for(2s); });
    });
  }
  void TearDown() override {
    if (stall_.joinable()) stall_.join();
    hdk::sim::keepRecentTrace(0);
    ChanmuxDriverTest::TearDown();
  }
  std::thread stall_;
};

// The modem at commands answered the start's probe too late, so the driver
// took it for multiplexing: RadioCore's second try switches it over all the
// same, and the AT channel answers.
TEST_F(ChanmuxStalledProbeTest, AModemThatAnsweredTheProbeLateIsSwitchedByTheSecondTry) {
  stall_.join();
  ASSERT_FALSE(jacket_->withModem([](hdk::sim::Modem& modem) { return modem.multiplexed(); }));
  HANDLE hdx2 = open(u"HDX2:");
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  bool started = false;
  for (int attempt = 0; attempt < 2 && !started; ++attempt)
    started = control(hdx2, IOCTL_MPX_MODEM_RESTART) && control(hdx2, IOCTL_MPX_ENABLE);
  ASSERT_TRUE(started);
  writeText(hdx2, "AT\r");
  EXPECT_NE(readUntil(hdx2, "OK\r\n").find("\r\nOK\r\n"), std::string::npos);
}

// Two waits for a jacket that stays away, the slot probed again between
// them, then the open fails with 12. The clock runs fast: the waits are 21 s.
class ChanmuxFastClockTest : public ChanmuxDriverTest {
 protected:
  void SetUp() override {
    setenv("HDK_CLOCK_SCALE", "20", 1);
    hdk::clock::useScaledClock();
    ChanmuxDriverTest::SetUp();
  }
  void TearDown() override {
    ChanmuxDriverTest::TearDown();
    unsetenv("HDK_CLOCK_SCALE");
    hdk::clock::useScaledClock();
  }
};

TEST_F(ChanmuxFastClockTest, AnHdxOpenGivesUpOnAJacketThatStaysAway) {
  HANDLE mpx = open(u"MPX1:");
  ASSERT_NE(mpx, INVALID_HANDLE_VALUE);
  CriticalCodes codes(mpx);
  auto& socket = jacket_->jacket().socket();
  socket.remove();
  // The start-up probe reads the modem's answer on the fast clock too: a slow
  // machine may see the modem silent (5) before the jacket goes.
  const auto reported = codes.waitForCode(11);
  ASSERT_FALSE(reported.empty());
  ASSERT_EQ(reported.back(), 11u) << ::testing::PrintToString(reported);
  const uint64_t start = hdk::clock::now();
  SetLastError(0);
  EXPECT_EQ(open(u"HDX1:"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 12u);
  EXPECT_GE(hdk::clock::now() - start, 2u * 21u * 500u);
}

class ChanmuxDataTest : public ChanmuxDriverTest {
 protected:
  // The dial-up port through the gate, in a GPRS session on the entry's context.
  HANDLE dialGprs(HANDLE hdx2) {
    const std::string dial = createGprsEntry(u"apn.provider.example");
    EXPECT_FALSE(dial.empty());
    HANDLE gate = CreateEventW(nullptr, FALSE, FALSE, u"EV_COM_PORT_OPEN");
    HANDLE success = CreateEventW(nullptr, FALSE, FALSE, u"EV_AUTH_SUCCESS");
    std::thread monitor([&] {
      if (WaitForSingleObject(gate, 30000) == WAIT_OBJECT_0) SetEvent(success);
    });
    startMultiplexer(hdx2);
    HANDLE com = open(u"COM5:");
    monitor.join();
    CloseHandle(gate);
    CloseHandle(success);
    if (com == INVALID_HANDLE_VALUE) return com;
    writeText(com, dial);
    EXPECT_NE(readUntil(com, "CONNECT").find("CONNECT"), std::string::npos);
    // CONNECT comes on the AT channel before the carrier; the data goes once
    // the port shows the carrier, as a dial-up client waits for it.
    EXPECT_TRUE(carrierComes(com));
    return com;
  }

  static bool carrierComes(HANDLE port) {
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    DWORD status = 0;
    while (GetCommModemStatus(port, &status) && !(status & MS_RLSD_ON)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
    return (status & MS_RLSD_ON) != 0;
  }

  std::vector<uint32_t> dataCounts(HANDLE port) {
    std::vector<uint32_t> counts(4);
    EXPECT_TRUE(control(port, IOCTL_COM_GET_DATA_COUNTS, nullptr, 0, counts.data(), 16));
    return counts;
  }
};

TEST_F(ChanmuxDataTest, DataEchoesThroughTheGprsChannelAndIsCounted) {
  HANDLE hdx2 = open(u"HDX2:");
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  HANDLE com = dialGprs(hdx2);
  ASSERT_NE(com, INVALID_HANDLE_VALUE);
  const auto before = dataCounts(com);
  std::string payload;
  for (int i = 0; i < 60; ++i) payload += std::to_string(1000 + i) + ",";  // no piece of it repeats
  writeText(com, payload);
  const std::string echoed = readUntil(com, payload.substr(payload.size() - 10));
  EXPECT_NE(echoed.find(payload), std::string::npos);
  const auto after = dataCounts(com);
  // GSM sent, GSM received, GPRS sent, GPRS received.
  EXPECT_EQ(after[2] - before[2], payload.size());
  EXPECT_GE(after[3] - before[3], payload.size());
  EXPECT_EQ(after[0], before[0]);
}

// Closing the port in a session ends it: DTR drops on the channel carrying
// the data, not on the port's AT channel, and the modem deactivates the context.
TEST_F(ChanmuxDataTest, ClosingThePortEndsTheSessionOnItsDataChannel) {
  HANDLE hdx2 = open(u"HDX2:");
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  HANDLE com = dialGprs(hdx2);
  ASSERT_NE(com, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(jacket_->withModem([](hdk::sim::Modem& modem) { return modem.core().dataCallActive; }));
  std::erase(opened_, com);
  ASSERT_TRUE(CloseHandle(com));
  jacket_->withModem([](hdk::sim::Modem& modem) {
    EXPECT_FALSE(modem.core().dataCallActive);
    EXPECT_FALSE(modem.core().packet.contexts[1].active);
    EXPECT_EQ(modem.multiplexer()->hostV24(49) & hdk::sim::gsm0710::kV24Rtc, 0);
    EXPECT_NE(modem.multiplexer()->hostV24(17) & hdk::sim::gsm0710::kV24Rtc, 0);
  });
  // The next user finds the port on its AT channel with DTR up.
  HANDLE gate = CreateEventW(nullptr, FALSE, FALSE, u"EV_COM_PORT_OPEN");
  HANDLE success = CreateEventW(nullptr, FALSE, FALSE, u"EV_AUTH_SUCCESS");
  std::thread monitor([&] {
    if (WaitForSingleObject(gate, 30000) == WAIT_OBJECT_0) SetEvent(success);
  });
  com = open(u"COM5:");
  monitor.join();
  CloseHandle(gate);
  CloseHandle(success);
  ASSERT_NE(com, INVALID_HANDLE_VALUE);
  writeText(com, "AT\r");
  EXPECT_NE(readUntil(com, "OK\r\n").find("OK"), std::string::npos);
}

TEST_F(ChanmuxDataTest, AFirmwareCrashInADataSessionDropsItAndPutsThePortBackOnItsAtChannel) {
  HANDLE hdx2 = open(u"HDX2:");
  HANDLE mpx = open(u"MPX1:");
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  HANDLE com = dialGprs(hdx2);
  ASSERT_NE(com, INVALID_HANDLE_VALUE);
  const DWORD mask = EV_RLSD;
  ASSERT_TRUE(control(com, IOCTL_SERIAL_SET_WAIT_MASK, &mask, sizeof mask));
  CriticalCodes codes(mpx);
  jacket_->withModem([](hdk::sim::Modem& modem) { modem.crash(); });
  // The port's user comes only after the crash was heard, as a loaded
  // handheld may: the port is still its own.
  const auto seen = codes.waitForCode(6);  // CrashRestart, after GprsStart
  ASSERT_NE(std::find(seen.begin(), seen.end(), 6u), seen.end());
  DWORD events = 0;
  EXPECT_TRUE(control(com, IOCTL_SERIAL_WAIT_ON_MASK, nullptr, 0, &events, sizeof events)) << GetLastError();
  EXPECT_EQ(events, static_cast<DWORD>(EV_RLSD));
  // Nothing goes to the modem until RadioCore has opened the channels again.
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(com, "AT\r", 3, &written, nullptr));
  ASSERT_TRUE(control(hdx2, IOCTL_MPX_ENABLE)) << GetLastError();
  DWORD status = 0;
  ASSERT_TRUE(GetCommModemStatus(com, &status)) << GetLastError();
  EXPECT_EQ(status & MS_RLSD_ON, 0u);  // the carrier went with the session
  writeText(com, "AT\r");
  EXPECT_NE(readUntil(com, "OK\r\n").find("OK"), std::string::npos);
}

// A user of the dial-up port that leaves "GP" behind does not make the next
// user's first octets complete a GPRS dial.
TEST_F(ChanmuxDataTest, APartialGprsDialDoesNotCarryIntoTheNextOpen) {
  // "GP" from the first user and "RS<n>" from the next would spell the entry's dial.
  const std::string dial = createGprsEntry(u"apn.provider.example");
  ASSERT_FALSE(dial.empty());
  HANDLE gate = CreateEventW(nullptr, FALSE, FALSE, u"EV_COM_PORT_OPEN");
  HANDLE success = CreateEventW(nullptr, FALSE, FALSE, u"EV_AUTH_SUCCESS");
  std::thread monitor([&] {
    for (int i = 0; i < 2; ++i)
      if (WaitForSingleObject(gate, 30000) == WAIT_OBJECT_0) SetEvent(success);
  });
  HANDLE hdx2 = open(u"HDX2:");
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  startMultiplexer(hdx2);
  HANDLE first = open(u"COM5:");
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  writeText(first, "GP");
  std::erase(opened_, first);
  ASSERT_TRUE(CloseHandle(first));
  HANDLE next = open(u"COM5:");
  monitor.join();
  CloseHandle(gate);
  CloseHandle(success);
  ASSERT_NE(next, INVALID_HANDLE_VALUE);
  writeText(next, dial.substr(std::string("ATDGP").size()));
  writeText(next, "AT\r");
  const std::string answer = readUntil(next, "OK\r\n");
  EXPECT_EQ(answer.find("CONNECT"), std::string::npos) << answer;
  jacket_->withModem([](hdk::sim::Modem& modem) { EXPECT_FALSE(modem.core().packet.contexts[1].active); });
}

}  // namespace
}  // namespace chanmux
