// The boot-loader conversation on the jacket's port under the platform's
// serial driver, against the simulated modem's boot ROM and preloader.
#include <gtest/gtest.h>

#include <deque>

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
