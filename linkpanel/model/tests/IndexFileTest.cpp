#include "IndexFile.h"

#include "DialUpConfig.h"
#include "ModelFixture.h"

namespace linkpanel {
namespace {

using testing::Bytes;

// A record written out by hand: index byte, filler, UTF-16LE name, zeros.
Bytes record(uint8_t index, const std::string& asciiName) {
  Bytes bytes(82, 0);
  bytes[0] = index;
  for (size_t i = 0; i < asciiName.size(); ++i) bytes[2 + 2 * i] = static_cast<uint8_t>(asciiName[i]);
  return bytes;
}

Bytes join(std::initializer_list<Bytes> records) {
  Bytes out;
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

class IndexFileTest : public testing::ModelFixture {};

TEST_F(IndexFileTest, AllocatesTheSmallestFreeIndexAtTheEnd) {
  struct Case {
    const char* what;
    std::optional<Bytes> before;
    int expected;
  };
  const Case cases[] = {
      {"no file", std::nullopt, 0},
      {"empty file", Bytes{}, 0},
      {"gap at 2", join({record(0, "A"), record(1, "B"), record(3, "C")}), 2},
      {"unordered", join({record(1, "B"), record(0, "A")}), 2},
  };
  for (const auto& c : cases) {
    DeleteFileW(u"\\Windows\\prv.dat");
    if (c.before) writeIndexFile(*c.before);
    EXPECT_EQ(allocateIndex(u"New"), c.expected) << c.what;
    Bytes expected = c.before.value_or(Bytes{});
    const Bytes added = record(static_cast<uint8_t>(c.expected), "New");
    expected.insert(expected.end(), added.begin(), added.end());
    EXPECT_EQ(indexFile(), expected) << c.what;
  }
}

TEST_F(IndexFileTest, ACutOffLastRecordIsDroppedNotShifted) {
  Bytes file = join({record(0, "A"), record(1, "B")});
  file.resize(82 + 30);
  writeIndexFile(file);
  EXPECT_EQ(allocateIndex(u"New"), 1);
  EXPECT_EQ(indexFile(), join({record(0, "A"), record(1, "New")}));
  // The driver's reader finds both whole records.
  const Bytes now = indexFile();
  EXPECT_EQ(chanmux::findEntryName(now, 1), u"New");
  EXPECT_EQ(chanmux::findEntryName(now, 0), u"A");
}

TEST_F(IndexFileTest, RefusesAFullFile) {
  Bytes file;
  for (uint8_t i = 0; i < kMaxIndexRecords; ++i) {
    const Bytes r = record(i, "E");
    file.insert(file.end(), r.begin(), r.end());
  }
  writeIndexFile(file);
  EXPECT_EQ(allocateIndex(u"One more"), -1);
  EXPECT_EQ(indexFile(), file);
}

TEST_F(IndexFileTest, ReleaseRemovesExactlyThatIndexAndKeepsTheOrder) {
  writeIndexFile(join({record(3, "C"), record(0, "A"), record(1, "B")}));
  EXPECT_TRUE(releaseIndex(0));
  EXPECT_EQ(indexFile(), join({record(3, "C"), record(1, "B")}));
  EXPECT_EQ(GetFileAttributesW(u"\\Windows\\prv.tmp"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(IndexFileTest, AFailedReplacementLeavesTheOldFile) {
  const Bytes file = join({record(0, "A"), record(1, "B")});
  writeIndexFile(file);
  hdk::files::failNth(hdk::files::FaultPoint::Rename, 1);
  EXPECT_FALSE(releaseIndex(0));
  EXPECT_EQ(indexFile(), file);
  hdk::files::clearFaults();
  hdk::files::failNth(hdk::files::FaultPoint::Write, 1);
  EXPECT_FALSE(releaseIndex(0));
  EXPECT_EQ(indexFile(), file);
  EXPECT_EQ(GetFileAttributesW(u"\\Windows\\prv.tmp"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(IndexFileTest, LookupMatchesTheWholeNameExactly) {
  writeIndexFile(join({record(4, "Work"), record(5, "Work 2"), record(6, "work")}));
  int index = -1;
  EXPECT_EQ(lookupIndex(u"Work 2", index), IndexLookup::Found);
  EXPECT_EQ(index, 5);
  EXPECT_EQ(lookupIndex(u"work", index), IndexLookup::Found);
  EXPECT_EQ(index, 6);
  EXPECT_EQ(lookupIndex(u"Wor", index), IndexLookup::Missing);
  EXPECT_EQ(index, 6);
}

}  // namespace
}  // namespace linkpanel
