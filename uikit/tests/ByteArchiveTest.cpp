/*
 * Checks the byte form CByteArchive writes and how it reads whole, cut and missing blocks.
 * WriteRecord and kRecord give the same record as calls and as bytes; ReadRecord reads such a
 * block, with one more number at the end, into a Record whose defaults show which fields were left
 * alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CByteArchive.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The record of the written example: true, 7, a 64-bit 1 and "ab".
const Bytes kRecord = {0x01, 0x07, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0x00, 0x61, 0x00, 0x62, 0x00, 0x00, 0x00};

// The typed literals choose the field sizes: 1 byte, 4, 8, then 6 for two characters and a zero
// unit, 19 in all.
void WriteRecord(CByteArchive& archive) {
  archive << true << uint32_t{7} << uint64_t{1} << u"ab";
}

TEST(ByteArchive, WritesTheByteFormAndSizesItWithoutABuffer) {
  // Without a buffer only the position moves, which gives the size for the second pass.
  CByteArchive sizing;
  WriteRecord(sizing);
  ASSERT_EQ(sizing.GetPosition(), kRecord.size());

  // The 0xEE filler differs from every expected byte, so a byte left unwritten would show.
  Bytes buffer(sizing.GetPosition(), 0xEE);
  CByteArchive writing(buffer.data(), static_cast<uint32_t>(buffer.size()));
  WriteRecord(writing);
  EXPECT_EQ(buffer, kRecord);
}

TEST(ByteArchive, WritesPastTheCapacityAreDroppedWhileThePositionCounts) {
  Bytes buffer(5, 0xEE);
  // The archive is told 3 of the 5 bytes, so a write past its capacity would land on filler and be
  // seen. The low byte goes first: 0x11, 0x22 and 0x33 fit, 0x44 is dropped but still counted.
  CByteArchive archive(buffer.data(), 3);
  archive << uint32_t{0x44332211};
  EXPECT_EQ(buffer, (Bytes{0x11, 0x22, 0x33, 0xEE, 0xEE}));
  EXPECT_EQ(archive.GetPosition(), 4u);
}

TEST(ByteArchive, TextsAndValuesInTheirForms) {
  struct Case {
    const char* what;
    void (*write)(CByteArchive&);
    Bytes expected;
  };
  // Texts are 16-bit units, low byte first, with a zero unit at the end: u20ac becomes AC 20. A
  // null text is written like an empty one.
  const Case cases[] = {
      {"empty text", [](CByteArchive& a) { a << u""; }, {0x00, 0x00}},
      {"null text", [](CByteArchive& a) { a << static_cast<LPCWSTR>(nullptr); }, {0x00, 0x00}},
      {"text beyond Latin-1", [](CByteArchive& a) { a << u"\u20ac1"; }, {0xAC, 0x20, 0x31, 0x00, 0x00, 0x00}},
      {"false", [](CByteArchive& a) { a << false; }, {0x00}},
      {"largest 32-bit", [](CByteArchive& a) { a << uint32_t{0xFFFFFFFE}; }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"file time", [](CByteArchive& a) { a << uint64_t{0x01D2030405060708}; },
       {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0xD2, 0x01}},
      {"raw bytes", [](CByteArchive& a) { a.WriteBytes("\x09\x00\x7f", 3); }, {0x09, 0x00, 0x7F}},
  };
  for (const Case& c : cases) {
    Bytes buffer(16);
    CByteArchive archive(buffer.data(), static_cast<uint32_t>(buffer.size()));
    c.write(archive);
    // Cuts the buffer to the bytes the archive counted, so a wrong length fails as well as a wrong
    // value.
    buffer.resize(archive.GetPosition());
    EXPECT_EQ(buffer, c.expected) << c.what;
  }
}

// The defaults differ from the values in the test blocks, so a field that was not read can be told
// from one that was.
struct Record {
  bool flag = false;
  uint32_t number = 99;
  uint64_t time = 0xDEAD;
  CString text = u"default";
  uint32_t after = 42;
};

Record ReadRecord(const Bytes& block) {
  Record r;
  CByteArchive archive(const_cast<uint8_t*>(block.data()), static_cast<uint32_t>(block.size()));
  archive >> r.flag >> r.number >> r.time >> r.text >> r.after;
  return r;
}

TEST(ByteArchive, ReadsBackWhatWasWritten) {
  Bytes block = kRecord;
  // Adds the 32-bit 5 that ReadRecord expects after the text; kRecord itself ends with the text.
  block.insert(block.end(), {0x05, 0x00, 0x00, 0x00});
  Record r = ReadRecord(block);
  EXPECT_TRUE(r.flag);
  EXPECT_EQ(r.number, 7u);
  EXPECT_EQ(r.time, 1u);
  EXPECT_EQ(r.text, CString(u"ab"));
  EXPECT_EQ(r.after, 5u);
}

TEST(ByteArchive, AnyNonZeroByteReadsAsTrue) {
  // Only the flag fits in this block; 0x80 has its lowest bit clear, so a test of that bit alone
  // would fail.
  Bytes block = {0x80};
  EXPECT_TRUE(ReadRecord(block).flag);
}

// A block cut at every offset: each field that lies wholly inside reads its
// value, the field that is cut and every later one keep their defaults, and
// nothing is read past the end (the sanitizer watches a copy of exact size).
TEST(ByteArchive, ABlockCutAtEveryOffsetKeepsTheDefaultsFromTheCutOn) {
  Bytes full = kRecord;
  full.insert(full.end(), {0x05, 0x00, 0x00, 0x00});
  const size_t ends[] = {1, 5, 13, 19, 23};  // where each field ends
  // Runs from an empty block to the full 23 bytes. At cut 12, flag and number are read, while time
  // lacks its last byte and keeps its default.
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    Bytes block(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    Record r = ReadRecord(block);
    Record defaults;
    EXPECT_EQ(r.flag, cut >= ends[0] ? true : defaults.flag) << cut;
    EXPECT_EQ(r.number, cut >= ends[1] ? 7u : defaults.number) << cut;
    EXPECT_EQ(r.time, cut >= ends[2] ? 1u : defaults.time) << cut;
    EXPECT_EQ(r.text, cut >= ends[3] ? CString(u"ab") : defaults.text) << cut;
    EXPECT_EQ(r.after, cut >= ends[4] ? 5u : defaults.after) << cut;
  }
}

TEST(ByteArchive, AShortValueMovesThePositionBeyondTheEnd) {
  Bytes block = {0x01, 0x02, 0x03};
  CByteArchive archive(block.data(), 3);
  uint32_t value = 11;
  archive >> value;
  EXPECT_EQ(value, 11u);
  // The position counts the 4 bytes asked for, not the 3 present, so later reads find the end
  // instead of the leftover bytes.
  EXPECT_EQ(archive.GetPosition(), 4u);
  EXPECT_TRUE(archive.IsAtEnd());
  EXPECT_EQ(archive.GetByte(), 0);
}

TEST(ByteArchive, ATextWithoutItsZeroUnitIsNotTakenForTheFieldsAfterIt) {
  // "ab" without its terminator, then what would read as a 32-bit 0x00620061.
  Bytes block = {0x61, 0x00, 0x62, 0x00, 0x61, 0x00, 0x62};
  // The seven bytes hold three whole units and half of one, none of them zero. The failed text
  // must use up the block, or the number or flag would be read from its characters.
  CByteArchive archive(block.data(), static_cast<uint32_t>(block.size()));
  CString text = u"keep";
  uint32_t after = 42;
  bool flag = false;
  archive >> text >> after >> flag;
  EXPECT_EQ(text, CString(u"keep"));
  EXPECT_EQ(after, 42u);
  EXPECT_FALSE(flag);
}

TEST(ByteArchive, AnEmptyTextReadsAsEmptyAndMovesPastItsZero) {
  Bytes block = {0x00, 0x00, 0x01};
  CByteArchive archive(block.data(), 3);
  CString text = u"x";
  bool flag = false;
  // The text takes two bytes, so the flag must come from the third, 0x01.
  archive >> text >> flag;
  EXPECT_EQ(text, CString(u""));
  EXPECT_TRUE(flag);
}

// Reading without a buffer acts like reading a block cut at 0: the values stay as they were.
TEST(ByteArchive, AnArchiveWithoutBufferIsAtItsEndAndReadsNothing) {
  CByteArchive archive;
  EXPECT_TRUE(archive.IsAtEnd());
  uint32_t value = 3;
  CString text = u"t";
  archive >> value >> text;
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(text, CString(u"t"));
}

}  // namespace
