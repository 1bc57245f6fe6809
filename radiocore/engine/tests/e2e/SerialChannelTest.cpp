// The serial channel on Chanmux.dll's HDX ports, over the simulated modem.
#include "SerialChannel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>

#include "ChanmuxModem.h"
#include "ResultCodes.h"
#include "ScriptedPort.h"
#include "hdk/Clock.h"

namespace {

using namespace std::chrono_literals;

constexpr int kUnsolicitedDlci = 1;

class SerialChannelOnChanmux : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(modem.isReady()); }

  // Reads until `expected` came or about 10 s of polls passed.
  static std::string readUntil(SerialChannel& channel, const std::string& expected) {
    std::string text;
    for (int i = 0; i < 20 && text.find(expected) == std::string::npos; ++i) {
      BYTE buffer[160];
      DWORD count = sizeof buffer;
      if (channel.read(buffer, count, 500).isOk()) text.append(reinterpret_cast<char*>(buffer), count);
    }
    return text;
  }

  static GSM::Result writeText(SerialChannel& channel, const std::string& text) {
    return channel.write(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
  }

  ChanmuxModem modem;
  RecordingListener listener;
  SerialChannel at{listener};
};

TEST_F(SerialChannelOnChanmux, TheAtPortOpensWithTheMultiplexerAndRunsACommand) {
  ASSERT_TRUE(at.open(u"HDX2:", true).isOk());
  EXPECT_FALSE(at.isClosed());
  EXPECT_TRUE(at.isMultiplexerEnabled());
  EXPECT_TRUE(modem.withModem([](hdk::sim::Modem& m) { return m.isOpen(9); })) << "the AT channel's DLCI is open";

  ASSERT_TRUE(writeText(at, "AT\r").isOk());
  EXPECT_NE(readUntil(at, "\r\nOK\r\n").find("\r\nOK\r\n"), std::string::npos);

  DWORD sent = 1, received = 1;
  EXPECT_TRUE(at.getByteCounters(sent, received).isOk());
  bool gprs = true;
  EXPECT_TRUE(at.isGprsActive(gprs).isOk());
  EXPECT_FALSE(gprs);
  EXPECT_TRUE(listener.getStatuses().empty());
}

TEST_F(SerialChannelOnChanmux, OpenFailuresNameTheirCause) {
  SerialChannel missing(listener);
  EXPECT_EQ(missing.open(u"HDX7:", false), GSM::Result(0, ResultCodes::kDeviceNotFound, GSM::Result::cStringId));
  EXPECT_TRUE(missing.isClosed());

  ASSERT_TRUE(at.open(u"HDX2:", true).isOk());
  SerialChannel second(listener);
  EXPECT_EQ(second.open(u"HDX2:", false), GSM::Result(0, ResultCodes::kPortInUse, GSM::Result::cStringId));
  EXPECT_TRUE(second.isClosed());
}

// The layer's clock runs faster for the life of a fixture.
class FastClock {
 public:
  explicit FastClock(const char* scale) {
    setenv("HDK_CLOCK_SCALE", scale, 1);
    hdk::clock::useScaledClock();
  }
  ~FastClock() {
    unsetenv("HDK_CLOCK_SCALE");
    hdk::clock::useScaledClock();
  }
};

// The multiplexer driver gives a silent modem some seconds per attempt.
class SilentModemOnChanmux : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(modem.isReady()); }

  FastClock clock{"10"};
  ChanmuxModem modem;
  RecordingListener listener;
  SerialChannel at{listener};
};

TEST_F(SilentModemOnChanmux, AModemThatCannotBeMultiplexedLeavesTheChannelClosed) {
  modem.withModem([](hdk::sim::Modem& m) {
    m.setSilent(true);
    return 0;
  });
  const GSM::Result notResponding(0, ResultCodes::kDeviceNotRespondingReinsert, GSM::Result::cStringId);
  EXPECT_EQ(at.open(u"HDX2:", true), notResponding);
  EXPECT_TRUE(at.isClosed());
  EXPECT_FALSE(at.isMultiplexerEnabled());
  const std::string line = "AT\r";
  EXPECT_EQ(at.write(reinterpret_cast<const BYTE*>(line.data()), static_cast<DWORD>(line.size())), notResponding);
  // The port was released: another open takes it.
  SerialChannel again(listener);
  EXPECT_TRUE(again.open(u"HDX2:", false).isOk());
}

TEST_F(SerialChannelOnChanmux, ASilentPortTimesOutAndAClosedOneSaysSo) {
  ASSERT_TRUE(at.open(u"HDX2:", true).isOk());
  BYTE buffer[160];
  DWORD count = sizeof buffer;
  EXPECT_EQ(at.read(buffer, count, 300), GSM::Result(0, ResultCodes::kDeviceNotResponding, GSM::Result::cStringId));
  EXPECT_EQ(count, 0u);

  at.close();
  const GSM::Result closed(0, ResultCodes::kInvalidStatus, GSM::Result::cStringId);
  EXPECT_TRUE(at.isClosed());
  EXPECT_EQ(at.getOpenStatus(), closed);
  EXPECT_EQ(writeText(at, "AT\r"), closed);
  count = sizeof buffer;
  EXPECT_EQ(at.read(buffer, count, 300), closed);
  // The port is free again.
  EXPECT_TRUE(at.open(u"HDX2:", false).isOk());
}

TEST_F(SerialChannelOnChanmux, TheUnsolicitedPortWakesForALineAndAnAbortReleasesItsWait) {
  ASSERT_TRUE(at.open(u"HDX2:", true).isOk());
  SerialChannel unsolicited(listener);
  ASSERT_TRUE(unsolicited.open(u"HDX1:", false).isOk());

  std::atomic<int> outcome{-1};
  std::thread waiter([&] { outcome = unsolicited.waitForData() ? 1 : 0; });
  modem.withModem([](hdk::sim::Modem& m) {
    m.sendOnChannel(kUnsolicitedDlci, "\r\nRING\r\n");
    return 0;
  });
  waiter.join();
  EXPECT_EQ(outcome, 1);
  EXPECT_NE(readUntil(unsolicited, "RING\r\n").find("\r\nRING\r\n"), std::string::npos);

  outcome = -1;
  std::thread blocked([&] { outcome = unsolicited.waitForData() ? 1 : 0; });
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!unsolicited.isWaiting() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  unsolicited.abort();
  blocked.join();
  EXPECT_EQ(outcome, 0);
  EXPECT_TRUE(listener.getStatuses().empty());
}

TEST_F(SerialChannelOnChanmux, ACriticalErrorQueryIsReleasedByItsCancel) {
  ASSERT_TRUE(at.open(u"HDX2:", true).isOk());
  DWORD code = 99;
  GSM::Result result(0, 1, GSM::Result::cSystemError);
  std::thread query([&] { result = at.queryCriticalError(code); });
  std::this_thread::sleep_for(50ms);
  // A cancel that comes before the query is in place is kept for it.
  at.cancelCriticalErrorQuery();
  query.join();
  EXPECT_TRUE(result.isOk());
  EXPECT_EQ(code, 0u);
}

}  // namespace
