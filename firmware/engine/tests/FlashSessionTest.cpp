// The boot-loader conversation on the jacket's port under the platform's
// serial driver, against the simulated modem's boot ROM and preloader.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

#include "FlashBench.h"
#include "FlashCodes.h"
#include "FlashSession.h"
#include "modem/FirmwareImage.h"
#include "win32/errors.h"
#include "win32/kernel.h"

namespace firmware::testing {
namespace {

class FlashSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bench.ready()); }
  void TearDown() override { CloseHandle(cancel); }

  hdk::sim::BootLoaderFaults& faults() {
    return *bench.withModem([](hdk::sim::Modem& m) { return &m.bootLoader().faults(); });
  }
  // Opened, caught, preloader sent and acknowledged.
  void reachPreloader() {
    ASSERT_TRUE(session.OpenPort(bench.portName())) << GetLastError();
    ASSERT_TRUE(session.EnterBootLoader()) << std::hex << GetLastError();
    auto preloader = hdk::sim::makePreloaderImage(5, 64);
    ASSERT_TRUE(session.SendPreloader(preloader.data(), DWORD(preloader.size()))) << GetLastError();
    BYTE chip = 0;
    ASSERT_TRUE(session.ReadAck(&chip)) << std::hex << GetLastError();
    EXPECT_EQ(chip, 5);
  }

  FlashBench bench{Route::SerialDriver};
  HANDLE cancel = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  CFlashSession session{cancel};
};

TEST_F(FlashSessionTest, BothCatchProceduresAgainstEchoingAndPlainBootRoms) {
  ASSERT_TRUE(session.OpenPort(bench.portName()));
  struct Case {
    int echoes;
    CatchProcedure procedure;
    DWORD error;  // 0: caught
  } cases[] = {
      {0, CatchProcedure::FirstByte, 0},
      {0, CatchProcedure::SkipEchoes, 0},
      {2, CatchProcedure::FirstByte, 0x2BAD0045},  // the echoed 'E' is an unexpected reply
      {2, CatchProcedure::SkipEchoes, 0},
  };
  for (const auto& c : cases) {
    bench.withModem([&](hdk::sim::Modem& m) { m.bootLoader().faults().echoes = c.echoes; });
    SetLastError(0);
    EXPECT_EQ(session.EnterBootLoader(c.procedure), c.error == 0) << c.echoes;
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
}

using HostByte = hdk::sim::BootLoader::HostByte;

std::vector<HostByte> at(uint32_t rate, const std::vector<uint8_t>& bytes) {
  std::vector<HostByte> out;
  for (uint8_t b : bytes) out.push_back({b, rate});
  return out;
}

TEST_F(FlashSessionTest, TheBytesOfEachStepOnTheLineAtTheirRates) {
  auto heard = [this] {
    return bench.withModem([](hdk::sim::Modem& m) {
      auto bytes = m.bootLoader().hostBytes();
      m.bootLoader().clearHostBytes();
      return bytes;
    });
  };
  ASSERT_TRUE(session.OpenPort(bench.portName()));
  heard();
  ASSERT_TRUE(session.EnterBootLoader());
  // One wake-up byte or more at 28800 baud until the 'C' came back.
  auto wake = heard();
  ASSERT_FALSE(wake.empty());
  EXPECT_EQ(wake, at(28800, std::vector<uint8_t>(wake.size(), 'E')));

  const auto preloader = hdk::sim::makePreloaderImage(5, 64);
  ASSERT_TRUE(session.SendPreloader(preloader.data(), DWORD(preloader.size())));
  std::vector<uint8_t> download = {0x6A, 0xC0, 0x00, 0x12, 0x04, 0x02, 0x04, 0x09,
                                   0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00,  // the boot ROM's header
                                   0x00, 0x00, 0x00, 0x40};                         // length, high byte first
  download.insert(download.end(), preloader.begin(), preloader.end());
  // Wake-up bytes still on their way when the 'C' came back go first.
  auto sent = heard();
  size_t stragglers = 0;
  while (stragglers < sent.size() && sent[stragglers] == HostByte{'E', 28800}) ++stragglers;
  EXPECT_EQ(std::vector<HostByte>(sent.begin() + long(stragglers), sent.end()), at(28800, download));
  ASSERT_TRUE(session.ReadAck(nullptr));

  struct Step {
    const char* name;
    std::function<BOOL()> run;
    std::vector<uint8_t> bytes;
  };
  const std::vector<BYTE> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<uint8_t> frame = {0x01, 0x00};
  frame.insert(frame.end(), ten.begin(), ten.end());
  frame.resize(4098, 0xFF);
  frame.insert(frame.end(), {0x1E, 0x16});  // the word sum, padding included, low byte first
  const Step steps[] = {
      {"erase", [this] { return session.Erase(); }, {0x00}},
      {"block", [&] { return session.WriteBlock(ten.data(), DWORD(ten.size())); }, frame},
      {"finish", [this] { return session.Finish(); }, {0x08}},
  };
  for (const auto& step : steps) {
    ASSERT_TRUE(step.run()) << step.name << " " << std::hex << GetLastError();
    EXPECT_EQ(heard(), at(115200, step.bytes)) << step.name;
  }
  EXPECT_EQ(bench.withModem([](hdk::sim::Modem& m) { return m.bootLoader().blocksAccepted(); }), 1);
}

TEST_F(FlashSessionTest, AnAcknowledgementOrAnEraseThatNeverComes) {
  struct Case {
    const char* name;
    bool silentAck;
    std::optional<uint8_t> eraseReply;
    DWORD error;
  } cases[] = {
      {"no acknowledgement", true, std::nullopt, ERROR_HANDLE_EOF},
      {"another erase answer", false, 0x11, 0x2BAD0011},
  };
  for (const auto& c : cases) {
    bench.withModem([&](hdk::sim::Modem& m) {
      m.bootLoader().faults().eraseReply = c.eraseReply;
      // A preloader that never starts: DTR stays low as far as the modem knows.
      m.bootLoader().timings().preloaderStart = c.silentAck ? std::chrono::hours(1) : std::chrono::milliseconds(10);
    });
    ASSERT_TRUE(session.OpenPort(bench.portName()));
    ASSERT_TRUE(session.EnterBootLoader()) << c.name;
    auto preloader = hdk::sim::makePreloaderImage(5, 64);
    ASSERT_TRUE(session.SendPreloader(preloader.data(), DWORD(preloader.size())));
    SetLastError(0);
    if (c.silentAck) {
      const DWORD start = GetTickCount();
      EXPECT_FALSE(session.ReadAck(nullptr)) << c.name;
      EXPECT_GE(GetTickCount() - start, 5000u) << c.name;  // the whole wait, on the layer's clock
    } else {
      ASSERT_TRUE(session.ReadAck(nullptr)) << c.name;
      EXPECT_FALSE(session.Erase()) << c.name;
    }
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    session.ClosePort();
  }
}

TEST_F(FlashSessionTest, ABootRomThatNeverAnswersTimesOutOnTheLayersClock) {
  bench.withModem([](hdk::sim::Modem& m) { m.bootLoader().faults().silent = true; });
  ASSERT_TRUE(session.OpenPort(bench.portName()));
  const DWORD start = GetTickCount();
  EXPECT_FALSE(session.EnterBootLoader());
  EXPECT_EQ(GetLastError(), FLASH_E_NO_REPLY);
  EXPECT_GT(GetTickCount() - start, 8192u);
}

TEST_F(FlashSessionTest, RepliesToBlocks) {
  reachPreloader();
  ASSERT_TRUE(session.Erase()) << std::hex << GetLastError();
  std::vector<BYTE> data(4096, 0x5A);
  struct Case {
    std::deque<uint8_t> replies;  // for the next block, before its normal judgement
    DWORD error;                  // 0: accepted
  } cases[] = {
      {std::deque<uint8_t>(9, 0x03), 0},  // nine times again, then accepted
      {{0x04, 0x05}, 0},
      {std::deque<uint8_t>(10, 0x03), FLASH_E_ATTEMPTS},
      {{0x0E}, FLASH_E_ERASE},
      {{0x0F}, FLASH_E_WRITE},
      {{0x07}, 0x2BAD0007},
  };
  int accepted = 0;
  for (const auto& c : cases) {
    bench.withModem([&](hdk::sim::Modem& m) { m.bootLoader().faults().blockReplies[accepted + 1] = c.replies; });
    SetLastError(0);
    EXPECT_EQ(session.WriteBlock(data.data(), DWORD(data.size())), c.error == 0);
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error);
    }
    if (!c.error) ++accepted;
    EXPECT_EQ(bench.withModem([](hdk::sim::Modem& m) { return m.bootLoader().blocksAccepted(); }), accepted);
  }
  SetLastError(0);
  EXPECT_FALSE(session.WriteBlock(data.data(), 4097));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(FlashSessionTest, AnUnexpectedAcknowledgementAndAClosedPort) {
  bench.withModem([](hdk::sim::Modem& m) { m.bootLoader().faults().ackReply = 0x15; });
  ASSERT_TRUE(session.OpenPort(bench.portName()));
  ASSERT_TRUE(session.EnterBootLoader());
  auto preloader = hdk::sim::makePreloaderImage(1, 64);
  ASSERT_TRUE(session.SendPreloader(preloader.data(), DWORD(preloader.size())));
  EXPECT_FALSE(session.ReadAck(nullptr));
  EXPECT_EQ(GetLastError(), 0x2BAD0015u);

  session.ClosePort();
  BYTE chip = 0;
  for (bool ok : {session.EnterBootLoader() != 0, session.ReadAck(&chip) != 0, session.Erase() != 0,
                  session.WriteBlock(&chip, 1) != 0, session.Finish() != 0}) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  }
}

TEST_F(FlashSessionTest, ASetCancelEventEndsThePause) {
  EXPECT_TRUE(session.WaitCancel(10));
  SetEvent(cancel);
  EXPECT_FALSE(session.WaitCancel(1000));
  EXPECT_EQ(GetLastError(), FLASH_E_CANCELLED);
}

}  // namespace
}  // namespace firmware::testing
