// The settings record's stored block: its byte form, its defaults and what a
// short or damaged block leaves.
#include <gtest/gtest.h>

#include <vector>

#include "SmsSettings.h"

namespace {

std::vector<uint8_t> Le32(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}

// The block of a record with the defaults, written out by hand: three empty
// texts, three flags set, folder 0, then the twelve widths.
std::vector<uint8_t> DefaultBlock() {
  std::vector<uint8_t> block = {0, 0, 0, 0, 0, 0, 1, 1, 1};
  for (uint32_t value : {0u, 20u, 80u, 100u, 40u, 20u, 80u, 100u, 40u, 20u, 60u, 160u, 0u}) {
    for (uint8_t b : Le32(value)) block.push_back(b);
  }
  return block;
}

TEST(SmsSettings, DefaultsStoreAsTheSixtyOneByteBlock) {
  SmsSettings settings;
  const std::vector<uint8_t> block = settings.Write();
  EXPECT_EQ(block.size(), 61u);
  EXPECT_EQ(block, DefaultBlock());
}

TEST(SmsSettings, ReadsEveryFieldInOrder) {
  // "Al", "", "+49" then flags 0,1,0, folder 1 and widths 1..12.
  std::vector<uint8_t> block = {'A', 0, 'l', 0, 0, 0, 0, 0, '+', 0, '4', 0, '9', 0, 0, 0, 0, 1, 0};
  for (uint32_t value = 1; value <= 13; ++value) {
    for (uint8_t b : Le32(value)) block.push_back(b);
  }
  SmsSettings settings;
  settings.Read(block.data(), static_cast<uint32_t>(block.size()));
  EXPECT_EQ(settings.senderFirstName, u"Al");
  EXPECT_EQ(settings.senderLastName, u"");
  EXPECT_EQ(settings.senderPhone, u"+49");
  EXPECT_FALSE(settings.showSendingProgress);
  EXPECT_TRUE(settings.insertSignature);
  EXPECT_FALSE(settings.insertGreeting);
  EXPECT_EQ(settings.currentFolder, 1);
  int widths[4];
  settings.GetColumnWidths(2, widths);
  EXPECT_EQ(widths[0], 10);
  EXPECT_EQ(widths[3], 13);
  // Written back, the same bytes.
  EXPECT_EQ(settings.Write(), block);
}

TEST(SmsSettings, AShorterOrDamagedBlockKeepsTheLaterDefaults) {
  struct Case {
    const char* what;
    size_t keep;          // bytes of a written record kept
    int folder;           // what the record then has
    int firstInboxWidth;
  };
  SmsSettings written;
  written.currentFolder = 2;
  written.showSendingProgress = false;
  int widths[4] = {7, 7, 7, 7};
  written.SetColumnWidths(0, widths);
  const std::vector<uint8_t> full = written.Write();
  const Case cases[] = {
      {"ends after the folder (an older module)", 13, 2, 20},
      {"cut inside the first width", 15, 2, 20},
      {"cut inside the folder", 11, 0, 20},
      {"the whole block", full.size(), 2, 7},
  };
  for (const Case& c : cases) {
    SmsSettings settings;
    settings.Read(full.data(), static_cast<uint32_t>(c.keep));
    int read[4];
    settings.GetColumnWidths(0, read);
    EXPECT_EQ(settings.currentFolder, c.folder) << c.what;
    EXPECT_EQ(read[0], c.firstInboxWidth) << c.what;
    EXPECT_FALSE(settings.showSendingProgress) << c.what;
  }
  // A text without its zero unit: the block is damaged there, nothing after
  // it is taken, and nothing is read out of range.
  const std::vector<uint8_t> unterminated = {'A', 0, 'B', 0, 'C'};
  SmsSettings settings;
  settings.Read(unterminated.data(), static_cast<uint32_t>(unterminated.size()));
  EXPECT_EQ(settings.senderFirstName, u"");
  EXPECT_TRUE(settings.showSendingProgress);
  // A longer block (written by a later module) is read up to what is known.
  std::vector<uint8_t> longer = DefaultBlock();
  longer.insert(longer.end(), {9, 9, 9, 9});
  settings.Read(longer.data(), static_cast<uint32_t>(longer.size()));
  EXPECT_EQ(settings.Write(), DefaultBlock());
}

TEST(SmsSettings, ListIndexesOutsideTheThreeListsReadTheInboxAndSetNothing) {
  SmsSettings settings;
  const int mine[4] = {1, 2, 3, 4};
  settings.SetColumnWidths(3, mine);
  settings.SetColumnWidths(-1, mine);
  int widths[4];
  settings.GetColumnWidths(3, widths);
  EXPECT_EQ(widths[1], 80);
  EXPECT_EQ(settings.Write(), DefaultBlock());

  settings.SetSort(1, 2, true);
  settings.SetSortKey(1, 8);  // not a key
  EXPECT_EQ(settings.GetSortKey(1), 2);
  EXPECT_TRUE(settings.GetSortAscending(1));
  settings.SetSortKey(1, 0);
  EXPECT_FALSE(settings.GetSortAscending(1));  // each key keeps its own direction
  EXPECT_EQ(settings.GetSortKey(5), 0);
}

}  // namespace
