// The multiplexer on the real parent port: the UART layer over the simulated
// 16550, the modem simulator at the line's far end, the monitor thread that
// re-synchronises after insertions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "KernelMuxEnvironment.h"
#include "MultiplexerThreads.h"
#include "ParentPort.h"
#include "SimulatedUartCard.h"
#include "SlowClock.h"
#include "TempDevice.h"
#include "sim/jacket/ModemLine.h"

namespace chanmux {
namespace {

using namespace std::chrono_literals;

hdk::sim::ModemSettings unlockedSim() {
  hdk::sim::ModemSettings settings;
  settings.pinEnabled = false;
  return settings;
}

class ParentPortTest : public ::testing::Test {
 protected:
  ParentPortTest() {
    uart.connect(&modemLine);
    card.wasResumed = true;  // no wait for a start-up flag the modem does not send
    poller = std::thread([this] {
      while (!stop) {
        modemLine.poll();
        std::this_thread::sleep_for(5ms);
      }
    });
  }
  ~ParentPortTest() override {
    if (head) head->setExiting();
    port.stopMonitor();
    threads.reset();
    stop = true;
    if (reader.joinable()) reader.join();
    poller.join();
    hdx2.reset();
    head.reset();
  }

  void start() {
    ASSERT_TRUE(port.init());
    ASSERT_TRUE(port.line().open());
    head = std::make_unique<MPXHead>(port.line(), environment, trace);
    threads = std::make_unique<MultiplexerThreads>(*head);
    ASSERT_TRUE(threads->start());
    // HDLCRead takes what has arrived and returns: the reader looks again
    // shortly after, as the driver's thread does when the port signals.
    reader = std::thread([this] {
      while (!stop)
        environment.sleep(!head->multiplexerMode() || head->deviceRemoved() || !head->HDLCRead() ? 20 : 1);
    });
    ASSERT_TRUE(port.startMonitor(*head));
    hdx2 = head->openHandle();
    hdx2->setDlcis(9, 9, 9);
    head->setMultiplexerMode(false);
    head->requestModemRestart();
    ASSERT_TRUE(head->MUXStart());
  }

  std::string ask(const std::string& command) {
    head->channelWrite(*hdx2, std::span(reinterpret_cast<const uint8_t*>(command.data()), command.size()));
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (answer.find("OK") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      uint8_t buffer[256];
      const size_t n = head->read(*hdx2, buffer);
      answer.append(buffer, buffer + n);
      if (n == 0) environment.sleep(20);
    }
    return answer;
  }

  void crashFirmware() {
    modemLine.withModem([](hdk::sim::Modem& modem) { modem.crash(); });
  }

  hdk::testing::TempDevice device;
  testing::SlowClock clock;
  hdk::sim::LineModemClock modemClock{clock};
  hdk::sim::Modem modem{modemClock, unlockedSim()};
  hdk::sim::ModemLine modemLine{modem, clock};
  hdk::sim::Uart16550 uart{clock};
  testing::SimulatedUartCard card{uart};
  KernelMuxEnvironment environment;
  SilentTraceLog trace;
  std::atomic<int> backs{0};
  ParentPort port{card, environment, trace, {},
                  ParentPort::Hooks{[this]() -> std::optional<uint8_t> {
                                      return modemLine.crashMarker() ? 0xAA : 0x00;
                                    },
                                    nullptr, [this] { ++backs; }}};
  std::unique_ptr<MPXHead> head;
  std::unique_ptr<MultiplexerThreads> threads;
  std::shared_ptr<MPXOpenHead> hdx2;
  std::atomic<bool> stop{false};
  std::thread reader;
  std::thread poller;
};

TEST_F(ParentPortTest, TheModemAnswersOnItsChannelThroughTheUart) {
  start();
  EXPECT_NE(ask("AT\r").find("\r\nOK\r\n"), std::string::npos);
}

TEST_F(ParentPortTest, AFirmwareCrashMidSessionIsReportedAndTheChannelsComeBack) {
  start();
  crashFirmware();
  EXPECT_EQ(head->criticalErrors().query(10000), CriticalErrorCode::CrashRestart);
  // RadioCore opens the channels again on the restarted modem (no CMUX: it is framing).
  ASSERT_TRUE(head->MUXStart());
  EXPECT_NE(ask("AT\r").find("OK"), std::string::npos);
}

TEST_F(ParentPortTest, AnInsertionAfterACrashFindsTheMarkerOnce) {
  start();
  crashFirmware();
  ASSERT_EQ(head->criticalErrors().query(10000), CriticalErrorCode::CrashRestart);
  port.cardInserted();
  EXPECT_EQ(head->criticalErrors().query(10000), CriticalErrorCode::CrashRestart);
  ASSERT_TRUE([&] {
    for (int i = 0; i < 500 && backs == 0; ++i) environment.sleep(20);
    return backs == 1;
  }());
  EXPECT_FALSE(head->deviceRemoved());
  EXPECT_FALSE(head->channelsEstablished());
  ASSERT_TRUE(head->MUXStart());
  EXPECT_NE(ask("AT\r").find("OK"), std::string::npos);

  // A resume later: the marker is still there, but it was reported; the
  // modem still framing after a suspend keeps its channels.
  port.cardInserted();
  ASSERT_TRUE([&] {
    for (int i = 0; i < 500 && backs < 2; ++i) environment.sleep(20);
    return backs == 2;
  }());
  EXPECT_EQ(head->criticalErrors().pending(), 0u);
  EXPECT_TRUE(head->channelsEstablished());
  EXPECT_NE(ask("AT\r").find("OK"), std::string::npos);
}

}  // namespace
}  // namespace chanmux
