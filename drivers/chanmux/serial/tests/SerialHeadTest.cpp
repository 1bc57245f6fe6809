// The parent port over the UART layer, on the simulated 16550 at 115200 baud
// with a far end that honours RTS.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "KernelMuxEnvironment.h"
#include "SerialHead.h"
#include "SimulatedUartCard.h"
#include "SlowClock.h"
#include "sim/uart/LoopbackPeer.h"
#include "win32/devices.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace chanmux {
namespace {

using namespace std::chrono_literals;

// Bounds the waits in real time. A condition that holds early costs little of it; one that never
// holds fails the test after ten seconds instead of hanging it.
constexpr auto kPatience = 10s;

// Keeps the trace lines so that a test can count how often the port passed a traced step. The
// mutex is there because the port may trace from one thread while the test counts on another.
class RecordingTrace final : public TraceLog {
 public:
  uint32_t mask() const override { return kTraceInformation | kTraceErrors; }
  void writeLine(std::string_view text) override {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(text);
  }
  void hexDump(std::span<const uint8_t>) override {}
  int count(std::string_view needle) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    // Counts lines, not occurrences: the comparison adds 0 or 1, so a line holding the text twice
    // still counts once.
    for (const auto& line : lines_) n += line.find(needle) != std::string::npos;
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A far end that may send a flag whenever RTS rises, as a modem does after a restart.
class FlaggingPeer final : public hdk::sim::LoopbackPeer {
 public:
  FlaggingPeer(bool echo, bool flags) : LoopbackPeer(echo), flags_(flags) {}

 protected:
  void onControlLines(hdk::sim::ControlLines lines) override {
    // Compares with the previous state, so a report that leaves RTS high sends nothing more. As
    // rts_ starts false, the first report with RTS high counts as a rise.
    if (flags_ && lines.rts && !rts_) send(std::vector<uint8_t>{0xF9});
    rts_ = lines.rts;
  }

 private:
  const bool flags_;
  bool rts_ = false;
};

// Polls the condition every 5 ms until it holds or kPatience runs out. Line changes and arrivals
// reach the other side with a delay, so tests wait here instead of checking once. The condition
// runs repeatedly and is tested before the deadline, so it gets at least one look.
template <typename Condition>
bool eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Each test drives a real SerialHead over the simulated UART and card, with an echoing peer at the
// far end. A test sets the card and peer up first, then calls start() and openPort(), because
// initialisation and opening already act on the card's state.
class SerialHeadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    peer_->setModemInputs({.cts = true, .dsr = true});
    // As after a suspend: the open does not wait for a restarted modem's flag.
    card_.wasResumed = true;
  }

  void start(HWHead::Settings settings = {}) {
    port_ = SerialHead::init(card_, environment_, trace_, settings);
    ASSERT_NE(port_, nullptr);
  }

  SerialOpenHead* openPort() {
    SerialOpenHead* open = port_->open(GENERIC_READ | GENERIC_WRITE, 0);
    EXPECT_NE(open, nullptr) << GetLastError();
    return open;
  }

  void setTimeouts(SerialOpenHead* open, COMMTIMEOUTS timeouts) {
    ASSERT_TRUE(control(open, IOCTL_SERIAL_SET_TIMEOUTS, &timeouts, sizeof timeouts));
  }

  bool control(SerialOpenHead* open, uint32_t code, const void* in = nullptr, uint32_t inSize = 0,
               void* out = nullptr, uint32_t outSize = 0) {
    uint32_t returned = 0;
    return port_->control(open, code, in, inSize, out, outSize, &returned);
  }

  // Gathers up to `count` octets over several reads. An empty read does not end the loop; an error
  // or the deadline does, and the text is then shorter, which the caller's comparison shows. The
  // deadline is looked at between reads, so the time-outs in force must let a read return: with
  // the defaults, 2 octets wait at most 10 * 2 + 100 = 120 ms.
  std::string readAll(SerialOpenHead* open, size_t count) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (text.size() < count && std::chrono::steady_clock::now() < deadline) {
      char buffer[512];
      const int n = port_->read(open, reinterpret_cast<uint8_t*>(buffer),
                                static_cast<uint32_t>(std::min(sizeof buffer, count - text.size())));
      if (n < 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }

  testing::SlowClock clock_;
  hdk::sim::Uart16550 uart_{clock_};
  // makePeer() connects the peer to uart_ while the members are still being initialised, so uart_
  // has to stay declared above this one.
  std::unique_ptr<hdk::sim::LoopbackPeer> peer_ = makePeer(false);
  testing::SimulatedUartCard card_{uart_};
  KernelMuxEnvironment environment_;
  RecordingTrace trace_;
  std::unique_ptr<SerialHead> port_;

 private:
  std::unique_ptr<hdk::sim::LoopbackPeer> makePeer(bool flags) {
    auto peer = std::make_unique<FlaggingPeer>(true, flags);
    uart_.connect(peer.get());
    return peer;
  }

 public:
  ~SerialHeadTest() override {
    // The port goes first, while the card, environment and trace it refers to still exist. The
    // peer is then disconnected, because it is destroyed before uart_, which would otherwise keep
    // a pointer to it.
    port_.reset();
    uart_.connect(nullptr);
  }
};

TEST_F(SerialHeadTest, WhatIsWrittenComesBackThroughTheInterrupts) {
  start();
  EXPECT_EQ(card_.modemResets, 1);
  SerialOpenHead* open = openPort();
  // The 310 octets are many times the 16-octet FIFO, so the transmitter has to be refilled along
  // the way.
  const std::string text = "AT+CMUX=0\r" + std::string(300, 'x');
  EXPECT_EQ(port_->write(open, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())),
            static_cast<int>(text.size()));
  EXPECT_EQ(readAll(open, text.size()), text);
  EXPECT_EQ(peer_->received().size(), text.size());
  // The default line: DTR enabled, RTS up while the ring has room.
  EXPECT_TRUE(eventually([&] { return peer_->controlLines().dtr && peer_->controlLines().rts; }));
}

TEST_F(SerialHeadTest, ReadReturnsWhatArrivedOnceTheIntervalPasses) {
  start();
  SerialOpenHead* open = openPort();
  // Only the interval is set: the read asks for 100 octets, gets 3 and returns after 250 ms of
  // silence. It has no total limit, so the octets must be sent for it to end.
  setTimeouts(open, {250, 0, 0, 0, 0});
  peer_->setEcho(false);
  peer_->send(std::vector<uint8_t>{'O', 'K', '\r'});
  uint8_t buffer[100];
  EXPECT_EQ(port_->read(open, buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, buffer + 3), "OK\r");
  // Nothing arriving and a total time-out: an empty read, no hang.
  setTimeouts(open, {0, 0, 100, 0, 0});
  EXPECT_EQ(port_->read(open, buffer, sizeof buffer), 0);
}

TEST_F(SerialHeadTest, RtsHandshakeHoldsTheModemAndReleasesItAfterReading) {
  start();
  SerialOpenHead* open = openPort();
  peer_->setEcho(false);
  // 7000 octets pass three quarters of the ring (6144) but fit its 8191 usable places. The factor
  // 7 gives a pattern that repeats only after 256 octets, so a lost or swapped octet shows in the
  // comparison.
  std::vector<uint8_t> sent(7000);
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i * 7);
  // The open raises RTS, which reaches the modem a moment later: until then
  // a low line says nothing about the ring.
  ASSERT_TRUE(eventually([&] { return peer_->controlLines().rts; }));
  peer_->send(sent);
  ASSERT_TRUE(eventually([&] { return !peer_->controlLines().rts; }));
  EXPECT_GT(port_->ringUsed(), SerialHead::kRingSize * 3 / 4);
  EXPECT_GT(peer_->pending(), 0u);

  // An interval of MAXDWORD with zero totals returns at once with what the ring holds, so getting
  // 3000 shows they were already there. At most 4000 of the 7000 are then left, under half of the
  // ring, and RTS must rise again.
  setTimeouts(open, {MAXDWORD, 0, 0, 0, 0});
  std::vector<uint8_t> got(3000);
  ASSERT_EQ(port_->read(open, got.data(), 3000), 3000);
  // The line reaches the modem through the UART's own delivery, a moment later.
  EXPECT_TRUE(eventually([&] { return peer_->controlLines().rts; }));
  // A read may now wait up to two seconds, so an empty one means the line has gone quiet and the
  // loop can stop. The resize keeps the first 3000 octets, and `total` continues behind them.
  setTimeouts(open, {250, 0, 2000, 0, 0});
  got.resize(sent.size());
  uint32_t total = 3000;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (total < sent.size() && std::chrono::steady_clock::now() < deadline) {
    const int n = port_->read(open, got.data() + total, static_cast<uint32_t>(sent.size() - total));
    ASSERT_GE(n, 0);
    if (n == 0) break;
    total += static_cast<uint32_t>(n);
  }
  // The ring lost nothing. The simulated UART's FIFO can still overrun when
  // the host leaves its interrupt unserved for longer than the FIFO lasts;
  // the UART then says so, and only then may octets be missing.
  SERIAL_DEV_STATUS status{};
  ASSERT_TRUE(control(open, IOCTL_SERIAL_GET_COMMSTATUS, nullptr, 0, &status, sizeof status));
  if (!(status.Errors & CE_OVERRUN)) {
    EXPECT_EQ(got, sent);
  } else {
    EXPECT_GT(total, sent.size() * 9 / 10);
  }
  EXPECT_EQ(port_->droppedOctets(), 0u);
}

TEST_F(SerialHeadTest, PurgingTheReceiveSideRaisesRtsLoweredByFlowControl) {
  start();
  SerialOpenHead* open = openPort();
  peer_->setEcho(false);
  // Nothing is read in this test, so the purge alone can make room and bring RTS back.
  peer_->send(std::vector<uint8_t>(7000, 0x55));
  ASSERT_TRUE(eventually([&] { return !peer_->controlLines().rts; }));
  const uint32_t flags = PURGE_RXCLEAR;
  ASSERT_TRUE(control(open, IOCTL_SERIAL_PURGE, &flags, sizeof flags));
  EXPECT_TRUE(eventually([&] { return peer_->controlLines().rts; }));
  SERIAL_DEV_STATUS status{};
  ASSERT_TRUE(control(open, IOCTL_SERIAL_GET_COMMSTATUS, nullptr, 0, &status, sizeof status));
  // The queue need not be empty, because the peer sends the rest once RTS rises. With more than
  // 6144 octets in the ring before the purge, fewer than 856 of the 7000 can follow.
  EXPECT_LT(status.ComStat.cbInQue, 1000u);
}

TEST_F(SerialHeadTest, CtsLowHoldsWritesUntilItRises) {
  start();
  SerialOpenHead* open = openPort();
  peer_->setEcho(false);
  peer_->setModemInputs({.cts = false, .dsr = true});
  // The lowered CTS reaches the port a moment later; a write started before that could still go
  // out.
  ASSERT_TRUE(eventually([&] {
    DWORD status = 0;
    return control(open, IOCTL_SERIAL_GET_MODEMSTATUS, nullptr, 0, &status, sizeof status) &&
           !(status & MS_CTS_ON);
  }));
  setTimeouts(open, {0, 0, 0, 0, 300});
  const std::string text = "held";
  EXPECT_EQ(port_->write(open, reinterpret_cast<const uint8_t*>(text.data()), 4), 0);
  SERIAL_DEV_STATUS status{};
  ASSERT_TRUE(control(open, IOCTL_SERIAL_GET_COMMSTATUS, nullptr, 0, &status, sizeof status));
  EXPECT_EQ(status.ComStat.fCtsHold, 1u);

  // With all time-outs zero the write has no limit, so the rise of CTS has to release it. The -2
  // below is neither a count nor the error value -1, and would show that the write never stored
  // its result.
  setTimeouts(open, {0, 0, 0, 0, 0});
  int written = -2;
  std::thread writer(
      [&] { written = port_->write(open, reinterpret_cast<const uint8_t*>(text.data()), 4); });
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(peer_->received().empty());
  peer_->setModemInputs({.cts = true, .dsr = true});
  writer.join();
  EXPECT_EQ(written, 4);
  EXPECT_TRUE(eventually([&] { return peer_->received().size() == 4; }));
}

TEST_F(SerialHeadTest, WaitOnMaskReportsArrivalsAndEndsWhenTheMaskChanges) {
  start();
  SerialOpenHead* open = openPort();
  peer_->setEcho(false);
  const uint32_t mask = EV_RXCHAR;
  ASSERT_TRUE(control(open, IOCTL_SERIAL_SET_WAIT_MASK, &mask, sizeof mask));
  uint32_t events = 0;
  std::thread waiter([&] { control(open, IOCTL_SERIAL_WAIT_ON_MASK, nullptr, 0, &events, sizeof events); });
  std::this_thread::sleep_for(20ms);
  peer_->send(std::vector<uint8_t>{'x'});
  waiter.join();
  EXPECT_EQ(events, static_cast<uint32_t>(EV_RXCHAR));

  // Preset to a value no wait here reports, so the zero checked below must have been stored by the
  // call.
  events = 0xFFFF;
  std::thread second([&] { control(open, IOCTL_SERIAL_WAIT_ON_MASK, nullptr, 0, &events, sizeof events); });
  std::this_thread::sleep_for(20ms);
  const uint32_t none = 0;
  ASSERT_TRUE(control(open, IOCTL_SERIAL_SET_WAIT_MASK, &none, sizeof none));
  second.join();
  EXPECT_EQ(events, 0u);

  // A wait that begins after the mask was cleared ends at once as well.
  events = 0xFFFF;
  EXPECT_TRUE(control(open, IOCTL_SERIAL_WAIT_ON_MASK, nullptr, 0, &events, sizeof events));
  EXPECT_EQ(events, 0u);
}

TEST_F(SerialHeadTest, TheEndOfTheOwningProcessReleasesItsWaitAndRead) {
  start();
  SerialOpenHead* open = openPort();
  peer_->setEcho(false);
  const uint32_t mask = EV_RXCHAR;
  // The mask must not be empty, or the wait would end at once without the notice.
  ASSERT_TRUE(control(open, IOCTL_SERIAL_SET_WAIT_MASK, &mask, sizeof mask));
  // The read may last 60 seconds, well beyond the ten that eventually() allows, so its end within
  // the test comes from the notice and not from its own time-out.
  setTimeouts(open, COMMTIMEOUTS{0, 0, 60000, 0, 0});
  uint32_t events = 0xFFFF;
  bool waited = false;
  int readCount = -2;
  std::atomic<int> finished{0};
  std::thread waiter([&] {
    waited = control(open, IOCTL_SERIAL_WAIT_ON_MASK, nullptr, 0, &events, sizeof events);
    ++finished;
  });
  std::thread reader([&] {
    uint8_t octet = 0;
    readCount = port_->read(open, &octet, 1);
    ++finished;
  });
  std::this_thread::sleep_for(50ms);
  // Only the platform's exact notice counts: 16 bytes, process exiting.
  DEVICE_PSL_NOTIFY notice{sizeof notice, DLL_PROCESS_EXITING, 1234, 0};
  EXPECT_FALSE(control(open, IOCTL_PSL_NOTIFY, &notice, sizeof notice - 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(finished, 0);
  // Told again should a thread only now have started its call.
  EXPECT_TRUE(eventually([&] { return control(open, IOCTL_PSL_NOTIFY, &notice, sizeof notice) && finished == 2; }));
  waiter.join();
  reader.join();
  EXPECT_TRUE(waited);
  EXPECT_EQ(events, 0u);
  EXPECT_EQ(readCount, 0);
}

TEST_F(SerialHeadTest, OnlyOneOpenHasAccessAndOpensWithoutItAreLimited) {
  start();
  SerialOpenHead* owner = openPort();
  EXPECT_EQ(port_->open(GENERIC_READ, 0), nullptr);
  // 12 is ERROR_INVALID_ACCESS. An open that asks for no access is still granted beside the owner:
  // it may query the modem status, but neither set a break nor read.
  EXPECT_EQ(GetLastError(), 12u);
  SerialOpenHead* watcher = port_->open(0, 0);
  ASSERT_NE(watcher, nullptr);
  DWORD status = 0;
  EXPECT_TRUE(control(watcher, IOCTL_SERIAL_GET_MODEMSTATUS, nullptr, 0, &status, sizeof status));
  EXPECT_TRUE(status & MS_CTS_ON);
  EXPECT_FALSE(control(watcher, IOCTL_SERIAL_SET_BREAK_ON));
  EXPECT_EQ(GetLastError(), 12u);
  uint8_t octet = 0;
  EXPECT_EQ(port_->read(watcher, &octet, 1), -1);
  // Too short a buffer is refused, not overrun.
  uint16_t shortBuffer = 0;
  EXPECT_FALSE(control(owner, IOCTL_SERIAL_GET_DCB, nullptr, 0, &shortBuffer, sizeof shortBuffer));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DCB dcb{};
  ASSERT_TRUE(control(owner, IOCTL_SERIAL_GET_DCB, nullptr, 0, &dcb, sizeof dcb));
  EXPECT_EQ(dcb.BaudRate, 115200u);
  EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_HANDSHAKE));
  EXPECT_TRUE(port_->close(watcher));
  EXPECT_TRUE(port_->close(owner));
  EXPECT_FALSE(port_->close(owner));
}

TEST_F(SerialHeadTest, OpeningWaitsForTheModemsFlagOnlyUntilItComes) {
  FlaggingPeer flagging(false, true);
  flagging.setModemInputs({.cts = true, .dsr = true});
  uart_.connect(&flagging);
  card_.wasResumed = false;
  start();
  SerialOpenHead* open = openPort();
  EXPECT_LE(trace_.count("SL_Open: dwRetryCount1="), 2);
  port_->close(open);
  // `flagging` is local and ends with this test, before the fixture's destructor runs, so the UART
  // must be given back the fixture's peer here.
  uart_.connect(peer_.get());
}

TEST_F(SerialHeadTest, OpeningWithoutAFlagGivesUpAfterTenLooksAndAResumedCardIsNotWaitedFor) {
  card_.wasResumed = false;
  start();
  SerialOpenHead* open = openPort();
  EXPECT_EQ(trace_.count("SL_Open: dwRetryCount1="), 10);
  port_->close(open);
  card_.wasResumed = true;
  open = openPort();
  // The trace accumulates over the whole test, so an unchanged ten means the second open did not
  // look for the flag at all.
  EXPECT_EQ(trace_.count("SL_Open: dwRetryCount1="), 10);
}

TEST_F(SerialHeadTest, AUartWithoutScratchRegisterIsRefusedUnlessTheKeySaysSo) {
  card_.ports().noScratch_ = true;
  start();
  EXPECT_EQ(port_->open(GENERIC_READ | GENERIC_WRITE, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPEN_FAILED));
  EXPECT_EQ(card_.deregistrations, 1);
  // The old port must be gone before start() runs again: the assignment there calls init() first
  // and would destroy the old port only after the new one had taken the same card.
  port_.reset();

  start({.noScratchPad = true});
  SerialOpenHead* open = openPort();
  const uint8_t text[] = {'h', 'i'};
  EXPECT_EQ(port_->write(open, text, 2), 2);
  EXPECT_EQ(readAll(open, 2), "hi");
}

TEST_F(SerialHeadTest, APulledCardEndsCallsInsteadOfHangingThem) {
  start();
  SerialOpenHead* open = openPort();
  // The read gets a 200 ms limit, but the write time-outs stay zero, so the write below can return
  // only because the card is gone. Its count may reach 16, one FIFO's worth.
  setTimeouts(open, {0, 0, 200, 0, 0});
  card_.pull();
  std::vector<uint8_t> data(64, 'z');
  EXPECT_LE(port_->write(open, data.data(), 64), 16);
  uint8_t buffer[16];
  EXPECT_EQ(port_->read(open, buffer, sizeof buffer), 0);
  EXPECT_TRUE(port_->close(open));
  EXPECT_EQ(port_->open(GENERIC_READ | GENERIC_WRITE, 0), nullptr);
}

TEST_F(SerialHeadTest, ConfigurationFailureFailsInitialisation) {
  card_.failConfigure = true;
  // Calls init() directly, since start() asserts that a port comes back.
  EXPECT_EQ(SerialHead::init(card_, environment_, trace_, {}), nullptr);
}

}  // namespace
}  // namespace chanmux
