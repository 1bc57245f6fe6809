#include <gtest/gtest.h>

#include <vector>

#include "FlashChip.h"
#include "FlashCodes.h"
#include "FlashSession.h"
#include "win32/errors.h"

namespace {

TEST(BlockFrame, PaddingWithFFAndTheWordSumLowByteFirst) {
  struct Case {
    std::vector<BYTE> data;
    BYTE sumLow, sumHigh;
  } cases[] = {
      {{}, 0x00, 0xF8},                                // an empty last block: 2048 words of 0xFFFF
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0x1E, 0x16},  // ten bytes and 4086 of padding
      {std::vector<BYTE>(4096, 0), 0x00, 0x00},
  };
  for (const auto& c : cases) {
    auto frame = BuildBlockFrame(c.data.data(), DWORD(c.data.size()));
    EXPECT_EQ(frame[0], 0x01);
    EXPECT_EQ(frame[1], 0x00);
    for (size_t i = 0; i < 4096; ++i)
      ASSERT_EQ(frame[2 + i], i < c.data.size() ? c.data[i] : 0xFF) << i;
    EXPECT_EQ(frame[4098], c.sumLow);
    EXPECT_EQ(frame[4099], c.sumHigh);
  }
}

TEST(FlashChip, TheFirmwareAndItsClosingBlockMustFitTheChip) {
  constexpr DWORD kKb = 1024;
  struct Case {
    BYTE chip;
    DWORD size;
    DWORD error;  // 0: fits
  } cases[] = {
      {0, 512 * kKb - 1, 0},  {0, 512 * kKb, ERROR_FILE_TOO_LARGE},          // AM29LV004
      {2, 1024 * kKb - 1, 0}, {2, 1024 * kKb, ERROR_FILE_TOO_LARGE},         // AM29LV800
      {5, 2048 * kKb - 1, 0}, {5, 0xFFFFFFFF, ERROR_FILE_TOO_LARGE},         // AM29LV160; no wrap
      {kChipNoFlash, 100, ERROR_NOT_SUPPORTED}, {5, 0, ERROR_INVALID_DATA},
      {kChipUnknown, 4 * 1024 * kKb, 0},  // no type byte came: only the emptiness is judged
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(FirmwareFitsChip(c.chip, c.size) != FALSE, c.error == 0) << int(c.chip) << " " << c.size;
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error) << int(c.chip) << " " << c.size;
    }
  }
}

TEST(FlashCodes, StringIdsOfStepsAndErrors) {
  EXPECT_EQ(StepStringId(0), 2049u);
  EXPECT_EQ(StepStringId(8), 2061u);
  EXPECT_EQ(StepStringId(9), 2048u);
  EXPECT_EQ(FlashErrorStringId(FLASH_E_NO_JACKET), 1545u);
  EXPECT_EQ(FlashErrorStringId(FLASH_E_CANNOT_START), 1547u);
  EXPECT_EQ(FlashErrorStringId(0x2BAD0045), 1543u);
  EXPECT_EQ(FlashErrorStringId(0x2BADFFFF), 1543u);
  SetLastError(0);
  EXPECT_EQ(FlashErrorStringId(0x2FF00009), 0u);
  EXPECT_EQ(GetLastError(), 1168u);
}

}  // namespace
