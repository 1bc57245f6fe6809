// The driver's command sets on each kind of chip: detection, the block write
// reaching the array, the brackets it sends the platform, and the failures
// and time-outs it must survive.
#include <cstring>
#include <vector>

#include "BlockCache.h"
#include "DiskFixture.h"
#include "TestBytes.h"
#include "hdk/HalRecord.h"
#include "hdk/HandheldSettings.h"
#include "win32/errors.h"
#include "win32/flashdisk.h"
#include "win32/hal.h"
#include "win32/registry.h"

namespace blockstore::testing {
namespace {

using hdk::sim::FlashKind;
using hdk::testing::pattern;

class ChipCommandTest : public DiskFixture {};

TEST_F(ChipCommandTest, DetectionAcceptsOnlyTheKnownParts) {
  struct Case {
    FlashKind kind;
    uint16_t manufacturer, device;
    bool starts;
  };
  for (const Case& c : {Case{FlashKind::IntelX16, 0, 0x0016, true}, Case{FlashKind::IntelX16, 0, 0x0018, true},
                        Case{FlashKind::IntelX16, 0, 0x0019, false}, Case{FlashKind::IntelPairX32, 0, 0x0017, true},
                        Case{FlashKind::AmdX16, 0x0001, 0x2249, true}, Case{FlashKind::AmdX16, 0x0004, 0x225B, true},
                        Case{FlashKind::AmdX16, 0x0001, 0x22C4, false}}) {
    SCOPED_TRACE(c.device);
    prepare({.kind = c.kind, .device = c.device, .manufacturer = c.manufacturer});
    EXPECT_EQ(start() != 0, c.starts);
    // Detection leaves every chip reading its array, both halves of a 32-bit bus too.
    EXPECT_EQ(flash().read32(0), 0xFFFFFFFFu);
    EXPECT_EQ(flash().read32(4), 0xFFFFFFFFu);
    TearDown();
  }
}

// Writes three sectors into the first block and two into the second, then
// protects the disk, which writes the cache back.
TEST_F(ChipCommandTest, BlockWriteReachesTheArrayOnEveryKind) {
  struct Case {
    FlashKind kind;
    uint16_t manufacturer, device;
    uint32_t block;
  };
  for (const Case& c : {Case{FlashKind::AmdX16, 0x0004, 0x2249, 0x10000}, Case{FlashKind::IntelPairX32, 0, 0x0016, 0x40000},
                        Case{FlashKind::IntelX16, 0, 0x0016, 0x20000}}) {
    SCOPED_TRACE(int(c.kind));
    prepare({.kind = c.kind, .device = c.device, .manufacturer = c.manufacturer});
    // Old contents of the whole first block must survive the erase of it.
    auto old = pattern(c.block, 3);
    std::memcpy(flash().image().data(), old.data(), old.size());
    ASSERT_NE(start(), 0u);
    auto a = pattern(3 * 512, 11), b = pattern(2 * 512, 99);
    ASSERT_EQ(writeSectors(1, 3, a.data()), 0u);
    const DWORD second = c.block / 512 + 5;
    ASSERT_EQ(writeSectors(second, 2, b.data()), 0u);
    EXPECT_EQ(flash().erases(), 0u);
    ASSERT_TRUE(control(IOCTL_DISK_PROTECT, nullptr, 0));
    EXPECT_EQ(flash().erases(), 2u);
    EXPECT_EQ(std::memcmp(raw() + 512, a.data(), a.size()), 0);
    EXPECT_EQ(std::memcmp(raw() + second * 512, b.data(), b.size()), 0);
    for (uint32_t i = 4 * 512; i < c.block; ++i) {
      if (raw()[i] != old[i]) {
        ADD_FAILURE() << "old contents changed at " << i;
        break;
      }
    }
    // The write marker reached the flash with the boot block.
    EXPECT_EQ(std::vector<uint8_t>(raw() + 444, raw() + 448), (std::vector<uint8_t>{1, 0, 0, 0}));
    // The chips read their array again.
    EXPECT_EQ(flash().read16(512), uint16_t(a[0] | a[1] << 8));
    if (c.kind == FlashKind::AmdX16) {
      EXPECT_FALSE(static_cast<hdk::sim::AmdBootChip&>(flash().chip(0)).inBypass());
    }
    TearDown();
  }
}

// The first block of an AMD boot-sector chip is erased as its four sectors
// in one command, which takes each sector's erase time: at a sector time
// above the datasheet's typical one (but far inside its maximum) the erase
// outlasts one sector's limit, and still succeeds.
TEST_F(ChipCommandTest, TheBootBlockOfAnAmdChipMayTakeEachOfItsSectorsEraseTime) {
  hdk::sim::FlashTimes slow{.blockErase = std::chrono::milliseconds(1000), .bufferProgram = std::chrono::microseconds(20),
                            .wordProgram = std::chrono::microseconds(1)};
  prepare({.kind = FlashKind::AmdX16, .device = 0x2249, .manufacturer = 0x0004,
           .clock = hdk::testing::ClockMode::Manual, .busCycle = std::chrono::microseconds(20), .times = slow});
  ASSERT_NE(start(), 0u);
  auto data = pattern(512, 5);
  ASSERT_EQ(writeSectors(1, 1, data.data()), 0u);
  bool flushed = false;
  stepping([&] { flushed = CacheFlushAll(); });
  EXPECT_TRUE(flushed);
  EXPECT_EQ(std::memcmp(raw() + 512, data.data(), data.size()), 0);
}

// A block that never reports ready, and one whose programming fails: the
// write-back that must make room fails the request within the driver's
// time-out, and the chips are left readable.
TEST_F(ChipCommandTest, NeverReadyAndFailingBlocksFailTheRequestInTime) {
  struct Case {
    FlashKind kind;
    uint16_t manufacturer, device;
    bool neverReady;
  };
  for (const Case& c : {Case{FlashKind::IntelX16, 0, 0x0016, true}, Case{FlashKind::IntelX16, 0, 0x0016, false},
                        Case{FlashKind::IntelPairX32, 0, 0x0016, true}, Case{FlashKind::AmdX16, 1, 0x2249, true},
                        Case{FlashKind::AmdX16, 1, 0x2249, false}}) {
    SCOPED_TRACE(std::to_string(int(c.kind)) + (c.neverReady ? " never ready" : " program fails"));
    // Time moves by bus cycles only: a wait without its limit would never end.
    prepare({.kind = c.kind, .device = c.device, .manufacturer = c.manufacturer,
             .clock = hdk::testing::ClockMode::Manual, .busCycle = std::chrono::microseconds(20)});
    ASSERT_NE(start(), 0u);
    const uint32_t block = c.kind == FlashKind::AmdX16 ? 0x10000 : c.kind == FlashKind::IntelPairX32 ? 0x40000 : 0x20000;
    // Block 1 (chip block or sector index of its first word).
    uint32_t faultIndex = c.kind == FlashKind::AmdX16 ? 4 : 1;
    for (size_t i = 0; i < flash().chipCount(); ++i) {
      if (c.neverReady) {
        flash().chip(i).setNeverReady(faultIndex);
      } else {
        flash().chip(i).setProgramFails(faultIndex);
      }
    }
    std::vector<uint8_t> data(512, 0x5A), back(512);
    ASSERT_EQ(writeSectors(0, 1, data.data()), 0u);
    ASSERT_EQ(writeSectors(block / 512, 1, data.data()), 0u);
    DWORD readResult = 0, writeResult = 0;
    stepping([&] { readResult = readSectors(2 * block / 512, 1, back.data()); });
    EXPECT_EQ(readResult, DWORD(ERROR_WRITE_FAULT));
    stepping([&] { writeResult = writeSectors(2 * block / 512, 1, data.data()); });
    EXPECT_EQ(writeResult, DWORD(ERROR_READ_FAULT));
    flash().chip(0).clearFaults();
    if (flash().chipCount() > 1) flash().chip(1).clearFaults();
    TearDown();
  }
}

TEST_F(ChipCommandTest, WriteEnableBracketsIntelWritesExceptOnTheFirstModel) {
  for (DWORD platform : {0x410u, 0x411u}) {
    SCOPED_TRACE(platform);
    prepare({.platformId = platform});
    DWORD on = 1;
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_ALL_ACCESS, &key);
    RegSetValueExW(key, u"OnBoard", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegSetValueExW(key, u"DisableInt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegCloseKey(key);
    ASSERT_NE(start(), 0u);
    hdk::hw::takeHalCalls();
    std::vector<uint8_t> data(512, 0x11);
    ASSERT_EQ(writeSectors(300, 1, data.data()), 0u);
    ASSERT_TRUE(control(IOCTL_DISK_PROTECT, nullptr, 0));
    std::vector<hdk::hw::HalCall> expected;
    if (platform != 0x410) expected.push_back({IOCTL_HAL_FLASH_WRITE_ENABLE, 0});
    for (int i = 0; i < 2; ++i) {  // the erase, then the programming
      expected.push_back({IOCTL_HAL_INTERRUPT_CONTROL, 0});
      expected.push_back({IOCTL_HAL_INTERRUPT_CONTROL, 1});
    }
    if (platform != 0x410) expected.push_back({IOCTL_HAL_FLASH_WRITE_DISABLE, 0});
    EXPECT_EQ(hdk::hw::takeHalCalls(), expected);
    TearDown();
  }
}

// Without the platform query the OEM text and the version decide; versions
// compare by their numbers, so "1.100" is later than "1.40".
TEST_F(ChipCommandTest, PlatformFromTheOemTextAndVersion) {
  struct Case {
    const char16_t* oem;
    const char16_t* version;
    bool startsWithoutSize;  // only the first model has a default size
  };
  for (const Case& c : {Case{u"Velmor eDRO Tessel", u"1.40", true}, Case{u"Velmor eDRO Tessel", u"1.100", false},
                        Case{u"Velmor eDRO Marrow", u"1.20", false}, Case{u"Other", u"1.0", false}}) {
    SCOPED_TRACE(std::string(c.version, c.version + std::char_traits<char16_t>::length(c.version)));
    prepare({.platformId = 0, .size = std::nullopt});
    hdk::settings::setText(hdk::settings::kOemInfo, c.oem);
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Platform\\ProtectedInfo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    RegSetValueExW(key, u"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.version),
                   DWORD((std::char_traits<char16_t>::length(c.version) + 1) * 2));
    RegCloseKey(key);
    EXPECT_EQ(start() != 0, c.startsWithoutSize);
    TearDown();
  }
}

TEST_F(ChipCommandTest, OldFirstModelsGetTheSlowerBusTiming) {
  prepare({.platformId = 0x410, .size = std::nullopt});
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Platform\\ProtectedInfo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                  nullptr);
  RegSetValueExW(key, u"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"1.28"), 10);
  RegCloseKey(key);
  ASSERT_NE(start(), 0u);
  EXPECT_EQ(hosted_->memoryControllerRegister(20), 0xE0FCu);
}

}  // namespace
}  // namespace blockstore::testing
