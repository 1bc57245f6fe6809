// The favourites list and the two stored forms of the voice record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "VoiceRecord.h"

namespace {

std::vector<std::u16string> Keys(const CFavoriteList& list) {
  std::vector<std::u16string> keys;
  for (int i = 0; i < list.GetCount(); ++i) {
    keys.push_back(std::u16string(list.GetName(i)) + u"/" + std::u16string(list.GetNumber(i)));
  }
  return keys;
}

template <typename Write>
std::vector<uint8_t> Bytes(Write write) {
  CByteArchive sizing;
  write(sizing);
  std::vector<uint8_t> bytes(sizing.GetPosition());
  CByteArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()));
  write(archive);
  return bytes;
}

void PutText(std::vector<uint8_t>& bytes, const std::u16string& text) {
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
}

void PutWord(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

CVoicePreferences Filled() {
  CVoicePreferences record;
  record.Reset();
  record.m_skinPath = u"\\Velmor Disk\\Voice Skins\\Blue.vsk";
  record.m_simpleModeAtStart = 0;
  record.m_unreadClearedTime = 132000000000000000ull;  // 2019-04-17 18:40
  record.m_missedClearedTime = 132000000600000000ull;  // a minute later
  record.m_favorites.Add(u"Carol", u"+4930111");
  record.m_favorites.Add(u"", u"0800");
  record.m_redialNumber = u"555123";
  const uint32_t widths[4] = {20, 150, 60, 5};
  for (int i = 0; i < 4; ++i) record.m_columnWidths[i] = widths[i];
  return record;
}

TEST(Favorites, StaySortedByKeyWithoutDuplicatesOrEmptyNumbers) {
  CFavoriteList list;
  EXPECT_EQ(list.Add(u"Bob", u"123"), 0);
  EXPECT_EQ(list.Add(u"Bob", u"123"), -1) << "the same pair twice";
  EXPECT_EQ(list.Add(u"bob", u"456"), 0) << "an equal key with another number goes before";
  EXPECT_EQ(list.Add(u"", u"0800"), 0) << "no name: the number is the key";
  EXPECT_EQ(list.Add(u"Zed", u""), -1) << "an empty number";
  EXPECT_EQ(Keys(list), (std::vector<std::u16string>{u"/0800", u"bob/456", u"Bob/123"}));
  // The pair behind another of the same key is still found.
  EXPECT_EQ(list.Add(u"BOB", u"123"), -1);
  EXPECT_EQ(list.GetCount(), 3);
}

TEST(Favorites, AFullListRefusesAndARemovalKeepsTheOrder) {
  CFavoriteList list;
  for (int i = 0; i < CFavoriteList::kMaxEntries; ++i) {
    const std::u16string name = u"N" + std::u16string(1, static_cast<char16_t>(u'A' + i / 10)) +
                                std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    ASSERT_GE(list.Add(name.c_str(), u"1"), 0);
  }
  EXPECT_EQ(list.Add(u"AAA", u"2"), -1);
  list.Remove(5);
  list.Remove(-1);
  list.Remove(40);
  ASSERT_EQ(list.GetCount(), 31);
  EXPECT_EQ(list.GetName(4), CString(u"NA4"));
  EXPECT_EQ(list.GetName(5), CString(u"NA6"));
  EXPECT_EQ(list.GetName(30), CString(u"ND1"));
}

TEST(VoiceRecord, TheCurrentBlockHasItsStoredLayout) {
  const CVoicePreferences record = Filled();
  const auto bytes = Bytes([&](CByteArchive& a) { record.WriteCurrent(a); });
  std::vector<uint8_t> expected;
  PutWord(expected, 0);
  PutText(expected, u"\\Velmor Disk\\Voice Skins\\Blue.vsk");
  PutWord(expected, 0);
  for (uint64_t time : {record.m_unreadClearedTime, record.m_missedClearedTime}) {
    PutWord(expected, static_cast<uint32_t>(time));
    PutWord(expected, static_cast<uint32_t>(time >> 32));
  }
  PutWord(expected, 2);
  PutText(expected, u"");
  PutText(expected, u"0800");
  PutText(expected, u"Carol");
  PutText(expected, u"+4930111");
  for (uint32_t width : {20u, 150u, 60u, 5u}) PutWord(expected, width);
  EXPECT_EQ(bytes, expected);

  CVoicePreferences read;
  read.Reset();
  CByteArchive archive(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  read.ReadCurrent(archive);
  EXPECT_EQ(read.m_skinPath, record.m_skinPath);
  EXPECT_EQ(read.m_simpleModeAtStart, 0u);
  EXPECT_EQ(read.m_missedClearedTime, record.m_missedClearedTime);
  EXPECT_EQ(Keys(read.m_favorites), Keys(record.m_favorites));
  EXPECT_EQ(read.m_columnWidths[3], 5u);
  EXPECT_TRUE(read.m_redialNumber.IsEmpty()) << "the current form holds no redial number";
}

TEST(VoiceRecord, AnOlderVersionsBlockGivesEveryFieldWithTheRedialNumberAndTheDates) {
  const CVoicePreferences record = Filled();
  const auto bytes = Bytes([&](CByteArchive& a) { record.WriteOlder(a); });
  // All 32 slots are written: the two favourites and 30 pairs of empty texts.
  const size_t texts = 1 + 64 + 3;
  EXPECT_GT(bytes.size(), texts * 2);
  CVoicePreferences read;
  read.Reset();
  CByteArchive archive(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  read.ReadOlder(archive);
  EXPECT_EQ(read.m_redialNumber, CString(u"555123"));
  EXPECT_EQ(read.m_unreadClearedTime, record.m_unreadClearedTime);
  EXPECT_EQ(read.m_missedClearedTime, record.m_missedClearedTime);
  EXPECT_EQ(Keys(read.m_favorites), Keys(record.m_favorites));
  EXPECT_EQ(std::u16string(FormatRecordTime(record.m_unreadClearedTime)), u"2019-04-17,18:40");
}

TEST(VoiceRecord, DatesThatDoNotHoldFiveNumbersKeepTheDefault) {
  for (const char16_t* text : {u"", u"2019-04-14", u"yesterday", u"2019-13-40,99:99"}) {
    uint64_t time = 7;
    EXPECT_FALSE(ParseRecordTime(text, time)) << std::string(text, text + std::char_traits<char16_t>::length(text));
    EXPECT_EQ(time, 7u);
  }
}

TEST(VoiceRecord, ABlockCutShortKeepsTheDefaultsOfTheMissingFields) {
  const CVoicePreferences record = Filled();
  const auto bytes = Bytes([&](CByteArchive& a) { record.WriteCurrent(a); });
  // Cut inside the first favourite's number: the skin, the mode and the
  // times are read, the rest keeps its defaults.
  const size_t cut = 4 + (record.m_skinPath.GetLength() + 1) * 2 + 4 + 16 + 4 + 2 + 3;
  CVoicePreferences read;
  read.Reset();
  CByteArchive archive(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(cut));
  read.ReadCurrent(archive);
  EXPECT_EQ(read.m_skinPath, record.m_skinPath);
  EXPECT_EQ(read.m_missedClearedTime, record.m_missedClearedTime);
  EXPECT_EQ(read.m_favorites.GetCount(), 0);
  EXPECT_EQ(read.m_columnWidths[0], 16u);
  EXPECT_EQ(read.m_columnWidths[1], 174u);
}

TEST(VoiceRecord, ADamagedFavouriteCountStopsAtTheBlockEndAndTheListLimit) {
  for (uint32_t count : {0xFFFFFFFFu, 40u}) {
    std::vector<uint8_t> bytes;
    PutWord(bytes, 0);
    PutText(bytes, u"");
    PutWord(bytes, 1);
    PutWord(bytes, 0), PutWord(bytes, 0), PutWord(bytes, 0), PutWord(bytes, 0);
    PutWord(bytes, count);
    for (int i = 0; i < 40; ++i) {
      PutText(bytes, u"");
      PutText(bytes, std::u16string(u"10") + static_cast<char16_t>(u'0' + i / 10) + static_cast<char16_t>(u'0' + i % 10));
    }
    CVoicePreferences read;
    read.Reset();
    CByteArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()));
    read.ReadCurrent(archive);
    EXPECT_EQ(read.m_favorites.GetCount(), CFavoriteList::kMaxEntries) << count;
    EXPECT_EQ(read.m_favorites.GetNumber(31), CString(u"1031"));
  }
}

}  // namespace
