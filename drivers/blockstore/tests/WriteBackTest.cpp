// The cache and its write-back thread on the hand-stepped clock: the quiet
// time, the forced write-back, a stop in the middle of writing, and which
// block makes room.
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "BlockCache.h"
#include "DiskFixture.h"
#include "hdk/Clock.h"
#include "win32/errors.h"
#include "win32/kernel.h"

namespace blockstore::testing {
namespace {

class WriteBackTest : public DiskFixture {
 protected:
  void SetUp() override {
    prepare({.clock = hdk::testing::ClockMode::Manual});
    ASSERT_NE(start(), 0u);
  }
};

TEST_F(WriteBackTest, FlushesAfterFiveQuietSeconds) {
  const uint64_t seen = CacheWritesSeen(), backs = CacheWriteBacks();
  std::vector<uint8_t> first(512, 0x31), second(512, 0x32);
  ASSERT_EQ(writeSectors(5, 1, first.data()), 0u);
  CacheWaitForWritesSeen(seen + 1);
  hdk::clock::advance(4000);
  // A second write four seconds later starts the quiet time again.
  ASSERT_EQ(writeSectors(6, 1, second.data()), 0u);
  CacheWaitForWritesSeen(seen + 2);
  hdk::clock::advance(4999);
  EXPECT_EQ(raw()[5 * 512], 0xFF);
  EXPECT_EQ(CacheWriteBacks(), backs);
  hdk::clock::advance(1);
  CacheWaitForWriteBacks(backs + 1);
  EXPECT_EQ(raw()[5 * 512], 0x31);
  EXPECT_EQ(raw()[6 * 512], 0x32);
  EXPECT_EQ(flash().erases(), 1u);
}

TEST_F(WriteBackTest, ForceWriteEventFlushesAtOnce) {
  const uint64_t seen = CacheWritesSeen(), backs = CacheWriteBacks();
  std::vector<uint8_t> data(512, 0x77);
  ASSERT_EQ(writeSectors(300, 1, data.data()), 0u);
  CacheWaitForWritesSeen(seen + 1);
  // Any process of the handheld may ask, by the event's name.
  HANDLE force = CreateEventW(nullptr, FALSE, FALSE, u"ForceWriteEvent");
  ASSERT_NE(force, nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  SetEvent(force);
  CloseHandle(force);
  CacheWaitForWriteBacks(backs + 1);
  EXPECT_EQ(raw()[300 * 512], 0x77);
}

// Writes keep coming from another thread while the disk is stopped: every
// write that was answered as done is on the flash afterwards.
TEST_F(WriteBackTest, StopDuringWritesLosesNothing) {
  std::atomic<DWORD> written{0};
  std::atomic<bool> go{true};
  std::thread writer([&] {
    std::vector<uint8_t> data(512);
    for (DWORD s = 1; go && s < 600; ++s) {
      std::memset(data.data(), int(s & 0xFF), data.size());
      if (writeSectors(s * 3, 1, data.data()) != 0) break;
      written = s;
    }
  });
  while (written < 40) std::this_thread::yield();
  stepping([&] { EXPECT_TRUE(DSK_Deinit(record())); });
  go = false;
  writer.join();
  record_ = 0;
  ASSERT_GE(written.load(), 40u);
  for (DWORD s = 1; s <= written; ++s) ASSERT_EQ(raw()[s * 3 * 512], uint8_t(s & 0xFF)) << s;
}

// The stop flushes once, after the thread's loop, whatever the loop was
// doing: a write answered a moment before the stop is on the flash when the
// stop returns, with no quiet time passed.
TEST_F(WriteBackTest, AStopRightAfterAWritePutsItOnTheFlash) {
  const uint64_t seen = CacheWritesSeen(), backs = CacheWriteBacks();
  std::vector<uint8_t> data(512, 0x5C);
  ASSERT_EQ(writeSectors(700, 1, data.data()), 0u);
  CacheWaitForWritesSeen(seen + 1);
  CacheStopWriteBack();
  EXPECT_EQ(CacheWriteBacks(), backs) << "no write-back of the loop's own";
  EXPECT_EQ(raw()[700 * 512], 0x5C);
}

// A write-back of the boot block that fails keeps the block's marker: the
// write-back that succeeds afterwards still records on the flash that the
// block had changes the flash lacked.
TEST_F(WriteBackTest, TheBootBlockKeepsItsMarkerThroughAFailedWriteBack) {
  std::vector<uint8_t> data(512, 0x44);
  ASSERT_EQ(writeSectors(1, 1, data.data()), 0u);
  flash().chip(0).setProgramFails(0);
  bool flushed = true;
  stepping([&] { flushed = CacheFlushAll(); });
  EXPECT_FALSE(flushed);
  flash().chip(0).clearFaults();
  stepping([&] { flushed = CacheFlushAll(); });
  EXPECT_TRUE(flushed);
  EXPECT_EQ(raw()[512], 0x44);
  EXPECT_EQ(std::vector<uint8_t>(raw() + 444, raw() + 448), (std::vector<uint8_t>{1, 0, 0, 0}));
}

class CacheTest : public DiskFixture {};

// With the boot block and a second block cached, a third block takes the
// second's entry, whichever was used last.
TEST_F(CacheTest, TheBootBlockStaysAndTheOtherMakesRoom) {
  // On the hand-stepped clock: a write-back after five quiet seconds would
  // count an erase of its own.
  prepare({.clock = hdk::testing::ClockMode::Manual});
  ASSERT_NE(start(), 0u);
  std::vector<uint8_t> a(512, 0xA1), b(512, 0xB2), back(512);
  ASSERT_EQ(writeSectors(256, 1, b.data()), 0u);  // block 1
  ASSERT_EQ(writeSectors(1, 1, a.data()), 0u);    // block 0, used last
  ASSERT_EQ(readSectors(512, 1, back.data()), 0u);  // block 2
  EXPECT_EQ(flash().erases(), 1u);
  EXPECT_EQ(raw()[256 * 512], 0xB2);
  EXPECT_EQ(raw()[512], 0xFF);
  ASSERT_EQ(readSectors(1, 1, back.data()), 0u);
  EXPECT_EQ(back, a);
}

// The block that makes room is the one used longest ago, also when the
// clock is set back between two uses or the calendar's fields would order
// them otherwise (a Sunday the 11th after a Saturday the 10th).
TEST_F(CacheTest, TheBlockUsedLongestAgoMakesRoomWhateverTheClockSays) {
  struct Case {
    const char* name;
    SYSTEMTIME first, second;
  } cases[] = {
      {"clock set back a day", {2026, 12, 4, 17, 12, 0, 0, 0}, {2026, 12, 3, 16, 12, 0, 0, 0}},
      {"Saturday then Sunday", {2026, 1, 6, 10, 23, 59, 0, 0}, {2026, 1, 0, 11, 0, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare({.clock = hdk::testing::ClockMode::Manual});
    ASSERT_NE(start(), 0u);
    std::vector<uint8_t> one(512, 0x11), two(512, 0x22), back(512);
    ASSERT_TRUE(SetSystemTime(&c.first));
    ASSERT_EQ(writeSectors(256, 1, one.data()), 0u);  // block 1
    ASSERT_TRUE(SetSystemTime(&c.second));
    ASSERT_EQ(writeSectors(512, 1, two.data()), 0u);  // block 2, used last
    ASSERT_EQ(readSectors(768, 1, back.data()), 0u);  // block 3 takes block 1's entry
    EXPECT_EQ(raw()[256 * 512], 0x11) << "block 1 written back to make room";
    EXPECT_EQ(raw()[512 * 512], 0xFF) << "block 2 still only in the cache";
    TearDown();
  }
}

// The write-back thread and a request that loads another block never drive
// the chip at once: while the thread erases and programs the boot block (at
// the datasheet's pace), a request for a block not cached waits for it. Read
// from a chip busy with another block, the array would give status words.
TEST_F(CacheTest, ALoadWaitsForTheWriteBackOfAnotherBlock) {
  prepare({.typicalTimes = true});
  const std::vector<uint8_t> stored(512, 0x5A), a(512, 0xA1);
  std::memcpy(flash().image().data() + 512 * 512, stored.data(), stored.size());  // block 2
  ASSERT_NE(start(), 0u);
  ASSERT_EQ(writeSectors(1, 1, a.data()), 0u);  // block 0
  const uint64_t backs = CacheWriteBacks();
  HANDLE force = CreateEventW(nullptr, FALSE, FALSE, u"ForceWriteEvent");
  ASSERT_NE(force, nullptr);
  SetEvent(force);
  CloseHandle(force);
  while (flash().erases() == 0) std::this_thread::yield();
  std::vector<uint8_t> back(512);
  ASSERT_EQ(readSectors(512, 1, back.data()), 0u);
  EXPECT_EQ(back, stored);
  CacheWaitForWriteBacks(backs + 1);
  EXPECT_EQ(raw()[512], 0xA1);
}

}  // namespace
}  // namespace blockstore::testing
