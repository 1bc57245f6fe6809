// The chips against the command sequences of their datasheets, written out as
// bus cycles: what is written where, and what each read must return.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "sim/flash/SimulatedFlash.h"

namespace hdk::sim {
namespace {

using namespace std::chrono_literals;

enum class Op { W16, R16, W32, R32, Wait };
struct Cycle {
  Op op;
  uint32_t offset;
  uint32_t value;  // written, or expected from a read; for Wait the microseconds
};

void run(SimulatedFlash& flash, ManualClock& clock, const std::vector<Cycle>& cycles) {
  for (size_t i = 0; i < cycles.size(); ++i) {
    const auto& c = cycles[i];
    SCOPED_TRACE("cycle " + std::to_string(i));
    switch (c.op) {
      case Op::W16: flash.write16(c.offset, uint16_t(c.value)); break;
      case Op::W32: flash.write32(c.offset, c.value); break;
      case Op::R16: EXPECT_EQ(flash.read16(c.offset), c.value) << std::hex << c.offset; break;
      case Op::R32: EXPECT_EQ(flash.read32(c.offset), c.value) << std::hex << c.offset; break;
      case Op::Wait: clock.advance(std::chrono::microseconds(c.value)); break;
    }
  }
}

FlashConfig quick(FlashKind kind, uint16_t device) {
  FlashConfig config;
  config.kind = kind;
  config.deviceCode = device;
  config.times.blockErase = 1ms;
  config.times.bufferProgram = 200us;
  config.times.wordProgram = 10us;
  config.busCycle = 0ns;  // only the clock moves time here
  return config;
}

TEST(IntelX16, IdentifierEraseAndBufferedWrite) {
  ManualClock clock;
  SimulatedFlash flash(clock, quick(FlashKind::IntelX16, 0x0017));
  ASSERT_EQ(flash.size(), 8u << 20);
  flash.image().setWord(0x20000, 0x1234);
  run(flash, clock, {
      {Op::W16, 0, 0x90}, {Op::R16, 0, 0x0089}, {Op::R16, 2, 0x0017},
      {Op::R16, 0x20000, 0x0089}, {Op::R16, 0x20002, 0x0017},  // the identifier repeats in every block
      {Op::W16, 0, 0xFF}, {Op::R16, 0x20000, 0x1234},
      // Block erase: setup and confirm at the block, busy until the erase time passed.
      {Op::W16, 0x20000, 0x20}, {Op::W16, 0x20000, 0xD0}, {Op::R16, 0x20000, 0x00},
      {Op::Wait, 0, 999}, {Op::R16, 0x20008, 0x00}, {Op::Wait, 0, 1}, {Op::R16, 0x20000, 0x80},
      {Op::W16, 0, 0xFF}, {Op::R16, 0x20000, 0xFFFF},
      // Write to buffer: E8, buffer available, count - 1, the words, confirm.
      {Op::W16, 0x20000, 0xE8}, {Op::R16, 0x20000, 0x80}, {Op::W16, 0x20000, 2},
      {Op::W16, 0x20020, 0x1111}, {Op::W16, 0x20022, 0x2222}, {Op::W16, 0x20024, 0xF0F0},
      {Op::W16, 0x20000, 0xD0}, {Op::R16, 0x20000, 0x00}, {Op::Wait, 0, 200}, {Op::R16, 0x20000, 0x80},
      {Op::W16, 0, 0xFF},
      {Op::R16, 0x20020, 0x1111}, {Op::R16, 0x20022, 0x2222}, {Op::R16, 0x20024, 0xF0F0}, {Op::R16, 0x20026, 0xFFFF},
      // Programming clears bits only: a second load ANDs with what is there.
      {Op::W16, 0x20000, 0x40}, {Op::W16, 0x20024, 0x0FFF}, {Op::Wait, 0, 200}, {Op::W16, 0, 0xFF},
      {Op::R16, 0x20024, 0x00F0},
  });
  EXPECT_EQ(flash.erases(), 1u);
}

TEST(IntelX16, SequenceErrorsShowInTheStatusUntilCleared) {
  ManualClock clock;
  SimulatedFlash flash(clock, quick(FlashKind::IntelX16, 0x0016));
  run(flash, clock, {
      {Op::W16, 0, 0x20}, {Op::W16, 0, 0xFF}, {Op::R16, 0, 0xB0},  // erase not confirmed: SR.5 and SR.4
      {Op::W16, 0, 0xFF}, {Op::R16, 0, 0xFFFF},                     // reading the array again
      {Op::W16, 0, 0x70}, {Op::R16, 0, 0xB0}, {Op::W16, 0, 0x50}, {Op::R16, 0, 0x80},
      // A count above 15 words and a word outside the first's 16-word window.
      {Op::W16, 0, 0xE8}, {Op::W16, 0, 16}, {Op::R16, 0, 0xB0}, {Op::W16, 0, 0x50},
      {Op::W16, 0, 0xE8}, {Op::W16, 0, 1}, {Op::W16, 0x1E, 1}, {Op::W16, 0x20, 2}, {Op::R16, 0, 0xB0},
      {Op::W16, 0, 0x50}, {Op::W16, 0, 0xFF}, {Op::R16, 0x1E, 0xFFFF},
  });
}

TEST(IntelX16, FaultsOnDemand) {
  ManualClock clock;
  SimulatedFlash flash(clock, quick(FlashKind::IntelX16, 0x0016));
  flash.chip(0).setProgramFails(1);
  flash.chip(0).setNeverReady(2);
  flash.chip(0).setEraseFails(3);
  run(flash, clock, {
      {Op::W16, 0x20000, 0x40}, {Op::W16, 0x20000, 0}, {Op::Wait, 0, 200}, {Op::R16, 0x20000, 0x90},
      {Op::W16, 0, 0x50}, {Op::W16, 0, 0xFF}, {Op::R16, 0x20000, 0xFFFF},  // nothing programmed
      {Op::W16, 0x60000, 0x20}, {Op::W16, 0x60000, 0xD0}, {Op::Wait, 0, 1000}, {Op::R16, 0x60000, 0xA0},
      {Op::W16, 0, 0x50},
      {Op::W16, 0x40000, 0x20}, {Op::W16, 0x40000, 0xD0}, {Op::Wait, 0, 10'000'000}, {Op::R16, 0x40000, 0x00},
  });
  EXPECT_EQ(flash.erases(), 0u);
}

TEST(IntelPairX32, BothHalvesAnswerEveryCommand) {
  ManualClock clock;
  SimulatedFlash flash(clock, quick(FlashKind::IntelPairX32, 0x0016));
  ASSERT_EQ(flash.size(), 8u << 20);
  flash.image().setWord(0x40000, 0xAAAA);  // low chip
  flash.image().setWord(0x40002, 0xBBBB);  // high chip
  run(flash, clock, {
      {Op::W32, 0, 0x00900090}, {Op::R16, 0, 0x0089}, {Op::R16, 2, 0x0089}, {Op::R16, 4, 0x0016},
      {Op::R32, 4, 0x00160016},
      {Op::W32, 0, 0x00FF00FF}, {Op::R32, 0x40000, 0xBBBBAAAA},
      // One erase of the 256 KB bus block: 128 KB in each chip.
      {Op::W32, 0x40000, 0x00200020}, {Op::W32, 0x40000, 0x00D000D0}, {Op::R32, 0x40000, 0x00000000},
      {Op::Wait, 0, 1000}, {Op::R32, 0x40000, 0x00800080}, {Op::W32, 0, 0x00FF00FF},
      {Op::R32, 0x40000, 0xFFFFFFFF}, {Op::R32, 0x7FFFC, 0xFFFFFFFF},
      // Write to buffer of two 32-bit words: a count of 1 in each half.
      {Op::W32, 0x40000, 0x00E800E8}, {Op::R32, 0x40000, 0x00800080}, {Op::W32, 0x40000, 0x00010001},
      {Op::W32, 0x40040, 0x22221111}, {Op::W32, 0x40044, 0x44443333}, {Op::W32, 0x40000, 0x00D000D0},
      {Op::Wait, 0, 200}, {Op::R32, 0x40000, 0x00800080}, {Op::W32, 0, 0x00FF00FF},
      {Op::R32, 0x40040, 0x22221111}, {Op::R32, 0x40044, 0x44443333},
  });
  EXPECT_EQ(flash.erases(), 1u);
  // Image bytes: the low chip's word at 4n, the high chip's at 4n + 2.
  EXPECT_EQ(flash.image().word(0x40042), 0x2222);
}

// Word-mode command cycles at byte offsets: 0x555 is byte 0xAAA, 0x2AA byte 0x554.
std::vector<Cycle> unlock(uint32_t base) { return {{Op::W16, base + 0xAAA, 0xAA}, {Op::W16, base + 0x554, 0x55}}; }
std::vector<Cycle> operator+(std::vector<Cycle> a, const std::vector<Cycle>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(AmdX16, AutoselectAndReset) {
  for (auto [manufacturer, device, bytes] : {std::tuple{0x0001, 0x2249, 2u << 20}, std::tuple{0x0004, 0x225B, 1u << 20},
                                             std::tuple{0x0001, 0x22C4, 2u << 20}}) {
    ManualClock clock;
    auto config = quick(FlashKind::AmdX16, uint16_t(device));
    config.manufacturer = uint16_t(manufacturer);
    SimulatedFlash flash(clock, config);
    EXPECT_EQ(flash.size(), bytes);
    flash.image().setWord(0, 0xEB3C);
    // Unlock relative to a sector's base works too: the upper bits are not decoded.
    run(flash, clock, unlock(0x10000) + std::vector<Cycle>{
        {Op::W16, 0x10AAA, 0x90}, {Op::R16, 0, uint32_t(manufacturer)}, {Op::R16, 2, uint32_t(device)},
        {Op::W16, 0, 0xF0}, {Op::R16, 0, 0xEB3C}} + unlock(0) + std::vector<Cycle>{
        {Op::W16, 0xAAA, 0x90}} + unlock(0) + std::vector<Cycle>{{Op::W16, 0xAAA, 0xF0}, {Op::R16, 0, 0xEB3C}});
  }
}

TEST(AmdX16, BootSectorEraseWithDataPolling) {
  ManualClock clock;
  SimulatedFlash flash(clock, quick(FlashKind::AmdX16, 0x2249));
  for (uint32_t at : {0x0000u, 0x4000u, 0x6000u, 0x8000u, 0xFFFEu, 0x10000u}) flash.image().setWord(at, 0);
  // One erase command with three more sectors added within the window.
  run(flash, clock, unlock(0) + std::vector<Cycle>{{Op::W16, 0xAAA, 0x80}} + unlock(0) + std::vector<Cycle>{
      {Op::W16, 0, 0x30}, {Op::W16, 0x4000, 0x30}, {Op::W16, 0x6000, 0x30}, {Op::W16, 0x8000, 0x30},
      {Op::Wait, 0, 50},
      // DQ7 0, DQ6 toggling, DQ3 set while the four sectors erase (1 ms each).
      {Op::R16, 0, 0x48}, {Op::R16, 0, 0x08}, {Op::Wait, 0, 3999}, {Op::R16, 0, 0x48},
      {Op::Wait, 0, 1}, {Op::R16, 0, 0xFFFF}, {Op::R16, 0x4000, 0xFFFF}, {Op::R16, 0x6000, 0xFFFF},
      {Op::R16, 0xFFFE, 0xFFFF}, {Op::R16, 0x10000, 0x0000}});
  // A command other than another sector ends the window: no erase at all.
  run(flash, clock, unlock(0) + std::vector<Cycle>{{Op::W16, 0xAAA, 0x80}} + unlock(0) + std::vector<Cycle>{
      {Op::W16, 0x10000, 0x30}, {Op::W16, 0, 0xF0}, {Op::Wait, 0, 5000}, {Op::R16, 0x10000, 0x0000}});
}

TEST(AmdX16, UnlockBypassProgramAndItsReset) {
  ManualClock clock;
  SimulatedFlash flash(clock, quick(FlashKind::AmdX16, 0x2249));
  run(flash, clock, unlock(0x20000) + std::vector<Cycle>{
      {Op::W16, 0x20AAA, 0x20},
      // Bypass program: A0 then the data; DQ7 reads the complement until done.
      {Op::W16, 0x20000, 0xA0}, {Op::W16, 0x20010, 0x1280}, {Op::R16, 0x20010, 0x40}, {Op::R16, 0x20010, 0x00},
      {Op::Wait, 0, 10}, {Op::R16, 0x20010, 0x1280},
      {Op::W16, 0x20000, 0xA0}, {Op::W16, 0x20012, 0x0055}, {Op::R16, 0x20012, 0xC0}, {Op::Wait, 0, 10},
      // 90h then F0h is no bypass reset: the chip still programs on A0.
      {Op::W16, 0x20000, 0x90}, {Op::W16, 0x20000, 0xF0},
      {Op::W16, 0x20000, 0xA0}, {Op::W16, 0x20014, 0x0000}, {Op::Wait, 0, 10}, {Op::R16, 0x20014, 0x0000},
      // 90h then 00h leaves bypass: A0 is then no command and the array reads.
      {Op::W16, 0x20000, 0x90}, {Op::W16, 0x20000, 0x00},
      {Op::W16, 0x20000, 0xA0}, {Op::W16, 0x20016, 0x0000}, {Op::R16, 0x20016, 0xFFFF}});
  EXPECT_FALSE(static_cast<AmdBootChip&>(flash.chip(0)).inBypass());
}

TEST(AmdX16, ExceededTimingHoldsUntilReset) {
  ManualClock clock;
  SimulatedFlash flash(clock, quick(FlashKind::AmdX16, 0x2249));
  flash.chip(0).setProgramFails(4);  // the sector at 0x10000
  flash.image().setWord(0x20000, 0x0000);
  run(flash, clock, unlock(0) + std::vector<Cycle>{
      {Op::W16, 0xAAA, 0xA0}, {Op::W16, 0x10000, 0x0001}, {Op::Wait, 0, 10}, {Op::R16, 0x10000, 0xE0},
      {Op::R16, 0x10000, 0xA0}, {Op::W16, 0, 0xF0}, {Op::R16, 0x10000, 0xFFFF}} + unlock(0) +
      // A 0 cannot become 1 again: the program runs out of time the same way.
      std::vector<Cycle>{{Op::W16, 0xAAA, 0xA0}, {Op::W16, 0x20000, 0x0080}, {Op::Wait, 0, 10},
                         {Op::R16, 0x20000, 0x60}, {Op::R16, 0x20000, 0x20}, {Op::W16, 0, 0xF0}, {Op::R16, 0x20000, 0x0000}});
}

TEST(FlashTime, BusCyclesMoveTimeAndTheOsTimer) {
  ManualClock clock;
  auto config = quick(FlashKind::IntelX16, 0x0016);
  config.busCycle = 1us;
  SimulatedFlash flash(clock, config);
  flash.chip(0).setNeverReady(0);
  flash.write16(0, 0x20);
  flash.write16(0, 0xD0);
  uint32_t start = flash.osTimerCount();
  // A thousand status reads of a busy chip take a thousand cycles and more:
  // a poll bounded by the counter ends without anybody stepping the clock.
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(flash.read16(0) & 0x80, 0);
  uint32_t elapsed = flash.osTimerCount() - start;
  EXPECT_GE(elapsed, 3686u);
  EXPECT_LE(elapsed, 3700u);
}

// A run read answers what word reads at the same places answer, on every bus
// width and in every mode: the array, and the identifier or status a command
// left (on two chips side by side the runs alternate between the chips).
TEST(RunRead, AnswersAsWordReadsDo) {
  struct Case {
    FlashKind kind;
    uint16_t device;
    std::vector<std::pair<uint32_t, uint16_t>> commands;
  };
  const std::vector<Case> cases = {
      {FlashKind::IntelX16, 0x0016, {}},
      {FlashKind::IntelX16, 0x0016, {{0, 0x90}}},
      {FlashKind::IntelPairX32, 0x0016, {}},
      {FlashKind::IntelPairX32, 0x0016, {{0x40000, 0x20}, {0x40000, 0xD0}}},  // one chip busy erasing
      {FlashKind::AmdX16, 0x2249, {}},
      {FlashKind::AmdX16, 0x2249, {{0xAAA, 0xAA}, {0x554, 0x55}, {0xAAA, 0x90}}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    ManualClock clock;
    SimulatedFlash byWords(clock, quick(cases[c].kind, cases[c].device));
    SimulatedFlash byRun(clock, quick(cases[c].kind, cases[c].device));
    for (uint32_t at = 0; at < 0x400; at += 2) {
      byWords.image().setWord(0x40000 + at, uint16_t(at * 7 + 1));
      byRun.image().setWord(0x40000 + at, uint16_t(at * 7 + 1));
    }
    for (const auto& [offset, value] : cases[c].commands) {
      byWords.write16(offset, value);
      byRun.write16(offset, value);
    }
    // From an odd bus word, so that a pair of chips starts with the second.
    constexpr uint32_t kFrom = 0x40000 - 6, kWords = 301;
    std::vector<uint16_t> expected(kWords), run(kWords);
    for (uint32_t i = 0; i < kWords; ++i) expected[i] = byWords.read16(kFrom + 2 * i);
    byRun.readWords(kFrom, run.data(), kWords);
    EXPECT_EQ(run, expected);
  }
}

TEST(FlashImageFile, ProgrammedBytesOutliveTheFlash) {
  auto path = std::filesystem::temp_directory_path() / ("flash-image-" + std::to_string(getpid()));
  {
    ManualClock clock;
    auto config = quick(FlashKind::IntelX16, 0x0016);
    config.image = path;
    SimulatedFlash flash(clock, config);
    ASSERT_TRUE(flash.ok());
    EXPECT_EQ(flash.read16(0x100), 0xFFFF);  // a new file reads erased
    flash.write16(0x100, 0x40);
    flash.write16(0x100, 0xCAFE);
  }
  EXPECT_EQ(std::filesystem::file_size(path), 4u << 20);
  ManualClock clock;
  auto config = quick(FlashKind::IntelX16, 0x0016);
  config.image = path;
  SimulatedFlash flash(clock, config);
  EXPECT_EQ(flash.read16(0x100), 0xCAFE);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace hdk::sim
