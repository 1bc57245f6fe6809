#include "Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "RecordDbFixture.h"
#include "TextCompare.h"
#include "hdk/FileFaults.h"

namespace {

using namespace RecordDb;

constexpr uint32_t kIdField = 1;
constexpr uint32_t kNameField = 2;
constexpr uint32_t kRankField = 3;

// Fields 1 (Id) and 2 (text), written as 2, 1.
DbStatus insertMessage(Table& table, uint32_t id, const WCHAR* name) {
  const uint32_t ids[] = {kIdField, kNameField};
  const Data values[] = {Data::makeId(id), Data(String(name))};
  return table.insert(ids, values, 2);
}

std::vector<uint32_t> idsInOrder(Table& table, uint32_t indexId) {
  std::vector<uint32_t> ids;
  for (uint32_t ordinal = 0; ordinal < table.getCount(); ++ordinal) {
    Record record;
    EXPECT_TRUE(table.getRecord(indexId, ordinal, record).isOk());
    Data id;
    record.getValue(kIdField, id);
    ids.push_back(static_cast<Id>(id));
  }
  return ids;
}

// A record of the table file: count 2, field 2 (text), field 1 (Id).
ByteList messageBytes(uint32_t id, const std::u16string* name) {
  ByteList text = name == nullptr ? words({5, 0xFFFFFFFF}) : words({5, static_cast<uint32_t>(name->size())});
  if (name != nullptr) {
    for (char16_t unit : *name) text = text + ByteList{static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)};
  }
  return words({2, kNameField}) + text + words({kIdField, 7, id});
}

using TableFile = RecordDbTest;

TEST_F(TableFile, RecordsAreStoredBackToBackWithTheirFieldsReversed) {
  Table table;
  ASSERT_TRUE(table.open(path()).isOk());
  EXPECT_EQ(table.getCount(), 0u);
  ASSERT_TRUE(insertMessage(table, 5, nullptr).isOk());
  const std::u16string name = u"Ann";
  ASSERT_TRUE(insertMessage(table, 6, name.c_str()).isOk());
  const ByteList first = messageBytes(5, nullptr);
  EXPECT_EQ(first.size(), 28u);
  EXPECT_EQ(readFile(), first + messageBytes(6, &name));

  table.close();
  ASSERT_TRUE(table.open(path()).isOk());
  EXPECT_EQ(table.getCount(), 2u);
  Record pattern, found;
  pattern.addField(kIdField, Data::makeId(6));
  uint32_t position = 0;
  ASSERT_TRUE(table.find(pattern, position, found).isOk());
  EXPECT_EQ(position, 28u);
  Data value;
  ASSERT_TRUE(found.getValue(kNameField, value).isOk());
  EXPECT_EQ(std::u16string(static_cast<String>(value)), u"Ann");
  pattern.clear();
  pattern.addField(kIdField, Data::makeId(9));
  EXPECT_EQ(table.find(pattern, position, found).getCode(), static_cast<uint32_t>(cDbNotFound));
}

TEST_F(TableFile, AnEmptyTableSearchesToOrdinalZero) {
  Table table;
  ASSERT_TRUE(table.open(path()).isOk());
  ASSERT_TRUE(table.createIndex(1, kIdField, 1).isOk());
  Index* index = nullptr;
  ASSERT_TRUE(table.getIndex(1, index).isOk());
  Record pattern;
  pattern.addField(kIdField, Data::makeId(3));
  uint32_t ordinal = 99;
  EXPECT_EQ(index->search(pattern, true, ordinal).getCode(), static_cast<uint32_t>(cDbNotFound));
  EXPECT_TRUE(index->search(pattern, false, ordinal).isOk());
  EXPECT_EQ(ordinal, 0u);
  Record record;
  EXPECT_EQ(table.getRecord(1, 0, record).getCode(), static_cast<uint32_t>(cDbOutOfRange));
  EXPECT_EQ(table.getRecord(2, 0, record).getCode(), static_cast<uint32_t>(cDbNoSuchIndex));
}

TEST_F(TableFile, DeletingARecordShiftsTheLaterPositionsInEveryIndex) {
  Table table;
  ASSERT_TRUE(table.open(path()).isOk());
  const std::u16string six = u"abcdef", four = u"wxyz";
  ASSERT_TRUE(insertMessage(table, 30, nullptr).isOk());      // 28 bytes
  ASSERT_TRUE(insertMessage(table, 10, six.c_str()).isOk());  // 40 bytes
  ASSERT_TRUE(insertMessage(table, 20, four.c_str()).isOk()); // 36 bytes
  ASSERT_TRUE(table.createIndex(1, kIdField, 1).isOk());
  ASSERT_TRUE(table.createIndex(2, kNameField, 0).isOk());
  EXPECT_EQ(idsInOrder(table, 1), (std::vector<uint32_t>{10, 20, 30}));
  EXPECT_EQ(idsInOrder(table, 2), (std::vector<uint32_t>{20, 10, 30}));

  ASSERT_TRUE(table.deleteRecord(0).isOk());
  EXPECT_EQ(readFile(), messageBytes(10, &six) + messageBytes(20, &four));
  EXPECT_EQ(table.getCount(), 2u);
  for (uint32_t indexId : {1u, 2u}) {
    uint32_t ordinal = 0;
    EXPECT_TRUE(table.ordinalOf(indexId, 0, ordinal).isOk());
    EXPECT_TRUE(table.ordinalOf(indexId, 40, ordinal).isOk());
    EXPECT_EQ(table.ordinalOf(indexId, 68, ordinal).getCode(), static_cast<uint32_t>(cDbNotFound));
  }
  EXPECT_EQ(idsInOrder(table, 1), (std::vector<uint32_t>{10, 20}));
  Record pattern;
  pattern.addField(kIdField, Data::makeId(20));
  ASSERT_TRUE(table.deleteMatching(pattern).isOk());
  EXPECT_EQ(idsInOrder(table, 2), (std::vector<uint32_t>{10}));
  EXPECT_EQ(table.deleteRecord(40).getCode(), static_cast<uint32_t>(cDbEndOfStream));

  // An index made after the deletes and further appends finds each record
  // where it now lies.
  ASSERT_TRUE(insertMessage(table, 5, four.c_str()).isOk());
  ASSERT_TRUE(insertMessage(table, 7, nullptr).isOk());
  ASSERT_TRUE(table.deleteRecord(0).isOk());
  ASSERT_TRUE(table.createIndex(3, kIdField, 0).isOk());
  EXPECT_EQ(idsInOrder(table, 3), (std::vector<uint32_t>{7, 5}));
  uint32_t ordinal = 9;
  ASSERT_TRUE(table.ordinalOf(3, 36, ordinal).isOk());
  EXPECT_EQ(ordinal, 0u);
}

TEST_F(TableFile, IndexOrderWithEqualAndMissingKeys) {
  Table table;
  ASSERT_TRUE(table.open(path()).isOk());
  const auto add = [&](uint32_t id, bool withRank, Int rank) {
    Record record;
    record.addField(kIdField, Data::makeId(id));
    if (withRank) record.addField(kRankField, Data(rank));
    ASSERT_TRUE(table.append(record).isOk());
  };
  add(1, true, 5);
  add(2, false, 0);
  add(3, true, 5);
  add(4, true, -1);
  ASSERT_TRUE(table.createIndex(10, kRankField, 1).isOk());
  ASSERT_TRUE(table.createIndex(11, kRankField, 0).isOk());
  add(5, true, 5);
  EXPECT_EQ(idsInOrder(table, 10), (std::vector<uint32_t>{2, 4, 1, 3, 5}));
  EXPECT_EQ(idsInOrder(table, 11), (std::vector<uint32_t>{1, 3, 5, 4, 2}));

  // Two keys: rank, then id descending.
  const uint32_t keys[] = {kRankField, kIdField};
  const uint8_t directions[] = {1, 0};
  ASSERT_TRUE(table.createIndex(12, keys, directions, 2).isOk());
  EXPECT_EQ(idsInOrder(table, 12), (std::vector<uint32_t>{2, 4, 5, 3, 1}));
  Index* index = nullptr;
  ASSERT_TRUE(table.getIndex(12, index).isOk());
  Record pattern;
  pattern.addField(kRankField, Data(Int(5)));
  uint32_t ordinal = 0;
  ASSERT_TRUE(table.getIndex(10, index).isOk());
  ASSERT_TRUE(index->search(pattern, true, ordinal).isOk());
  EXPECT_EQ(ordinal, 2u);
}

// Texts that share a long beginning, end inside it or right after it, are
// missing or empty, or hold characters above 0x7FFF: an index orders them as
// compareTexts does, equal texts in the order they were appended.
TEST_F(TableFile, ATextIndexOrdersAsTextsCompare) {
  const std::vector<const char16_t*> names = {
      u"Contact 10",  u"Contact 1",        u"Contact 100", nullptr,      u"Contact 2", u"Contact",
      u"",            u"Contact 1\u00e9", u"Contact 1\uffff", u"Contact 1a", u"Contact 10000000",
      u"Contact 1000000", u"Contacts", u"Contact 10", u"Contact 10000001", nullptr, u""};
  Table table;
  ASSERT_TRUE(table.open(path()).isOk());
  for (uint32_t i = 0; i < names.size(); ++i) ASSERT_TRUE(insertMessage(table, i, names[i]).isOk());
  ASSERT_TRUE(table.createIndex(1, kNameField, 1).isOk());
  ASSERT_TRUE(table.createIndex(2, kNameField, 0).isOk());
  std::vector<uint32_t> ascending(names.size());
  for (uint32_t i = 0; i < names.size(); ++i) ascending[i] = i;
  std::vector<uint32_t> descending = ascending;
  std::stable_sort(ascending.begin(), ascending.end(),
                   [&](uint32_t a, uint32_t b) { return compareTexts(names[a], names[b]) < 0; });
  std::stable_sort(descending.begin(), descending.end(),
                   [&](uint32_t a, uint32_t b) { return compareTexts(names[a], names[b]) > 0; });
  EXPECT_EQ(idsInOrder(table, 1), ascending);
  EXPECT_EQ(idsInOrder(table, 2), descending);
}

// A stored text holds its terminator where it holds one: what follows it,
// within the stored length, is no part of the text and orders nothing.
TEST_F(TableFile, ATextEndsAtATerminatorInsideItsStoredLength) {
  const std::vector<std::u16string> stored = {std::u16string(u"ab\0z", 4), u"ab", std::u16string(u"ab\0a", 4),
                                              u"a", std::u16string(u"\0zz", 3)};
  ByteList file;
  for (uint32_t i = 0; i < stored.size(); ++i) file = file + messageBytes(i, &stored[i]);
  writeFile(file);
  Table table;
  ASSERT_TRUE(table.open(path()).isOk());
  ASSERT_TRUE(table.createIndex(1, kNameField, 1).isOk());
  EXPECT_EQ(idsInOrder(table, 1), (std::vector<uint32_t>{4, 3, 0, 1, 2}));
  Record pattern;
  pattern.addField(kNameField, Data(String(u"ab")));
  uint32_t ordinal = 9;
  Index* index = nullptr;
  ASSERT_TRUE(table.getIndex(1, index).isOk());
  ASSERT_TRUE(index->search(pattern, true, ordinal).isOk());
  EXPECT_EQ(ordinal, 2u);
}

// Numbers of every kind at their extremes order as their kind's values do.
TEST_F(TableFile, NumberIndexesOrderByTheirKindsValues) {
  Table table;
  ASSERT_TRUE(table.open(path()).isOk());
  const std::vector<std::pair<Id, Int>> rows = {
      {0xFFFFFFFF, 0}, {7, INT32_MIN}, {0x80000000, INT32_MAX}, {0, -1}, {0x7FFFFFFF, 1}};
  for (const auto& [id, rank] : rows) {
    Record record;
    record.addField(kIdField, Data::makeId(id));
    record.addField(kRankField, Data(rank));
    ASSERT_TRUE(table.append(record).isOk());
  }
  ASSERT_TRUE(table.createIndex(1, kIdField, 1).isOk());
  ASSERT_TRUE(table.createIndex(2, kRankField, 1).isOk());
  EXPECT_EQ(idsInOrder(table, 1), (std::vector<uint32_t>{0, 7, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF}));
  EXPECT_EQ(idsInOrder(table, 2), (std::vector<uint32_t>{7, 0, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000}));
}

TEST_F(TableFile, AnIndexOverMixedKindsIsRefusedAndNotKept) {
  Table table;
  ASSERT_TRUE(table.open(path()).isOk());
  Record number, text;
  number.addField(kRankField, Data(Int(1)));
  text.addField(kRankField, Data(String(u"1")));
  ASSERT_TRUE(table.append(number).isOk());
  ASSERT_TRUE(table.append(text).isOk());
  EXPECT_EQ(table.createIndex(1, kRankField, 1).getCode(), static_cast<uint32_t>(cDbKindsDiffer));
  Index* index = nullptr;
  EXPECT_EQ(table.getIndex(1, index).getCode(), static_cast<uint32_t>(cDbNoSuchIndex));
  EXPECT_TRUE(table.deleteRecord(0).isOk());
}

TEST_F(TableFile, AFileCutInsideItsLastRecordOpensWithTheEarlierRecords) {
  ByteList whole;
  {
    Table table;
    ASSERT_TRUE(table.open(path()).isOk());
    ASSERT_TRUE(insertMessage(table, 1, u"first").isOk());
    ASSERT_TRUE(insertMessage(table, 2, u"second").isOk());
    ASSERT_TRUE(insertMessage(table, 3, u"third").isOk());
  }
  whole = readFile();
  const size_t lastStart = whole.size() - 38;  // "third": 28 + 10
  for (size_t cut = lastStart + 1; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    writeFile(ByteList(whole.begin(), whole.begin() + static_cast<long>(cut)));
    Table table;
    EXPECT_EQ(table.open(path()).getCode(), static_cast<uint32_t>(cDbCorruptStream));
    EXPECT_EQ(table.getCount(), 2u);
    uint32_t position = 0;
    for (uint32_t id : {1u, 2u}) {
      Record record;
      ASSERT_TRUE(table.readRecord(position, record).isOk());
      Data value;
      record.getValue(kIdField, value);
      EXPECT_EQ(static_cast<Id>(value), id);
    }
  }
}

TEST_F(TableFile, AFieldCountNoFileHoldsIsDamageNotAnAllocation) {
  writeFile(words({0x7FFFFFFF, 1, 7, 1}));
  Table table;
  EXPECT_EQ(table.open(path()).getCode(), static_cast<uint32_t>(cDbCorruptStream));
  EXPECT_EQ(table.getCount(), 0u);
}

TEST_F(TableFile, AnAppendInterruptedAtAnyWriteLeavesTheFileAndIndexesAsBefore) {
  Table table;
  ASSERT_TRUE(table.open(path()).isOk());
  ASSERT_TRUE(insertMessage(table, 1, u"kept").isOk());
  ASSERT_TRUE(table.createIndex(1, kIdField, 1).isOk());
  const ByteList before = readFile();

  bool appended = false;
  int failures = 0;
  for (int n = 1; !appended && n < 20; ++n) {
    SCOPED_TRACE(n);
    hdk::files::failNth(hdk::files::FaultPoint::Write, n);
    const DbStatus status = insertMessage(table, 2, u"a longer text that is written");
    hdk::files::clearFaults();
    appended = status.isOk();
    if (!appended) {
      ++failures;
      EXPECT_EQ(readFile(), before);
      EXPECT_EQ(table.getCount(), 1u);
      EXPECT_EQ(idsInOrder(table, 1), (std::vector<uint32_t>{1}));
    }
  }
  ASSERT_TRUE(appended);
  EXPECT_EQ(failures, 1);  // the whole record goes out in one write
  EXPECT_EQ(idsInOrder(table, 1), (std::vector<uint32_t>{1, 2}));
}

TEST_F(TableFile, ADeleteInterruptedAtAnyWriteDamagesNoOtherRecord) {
  const std::u16string longText(400, u'm');
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    writeFile({});
    Table table;
    ASSERT_TRUE(table.open(path()).isOk());
    for (uint32_t id = 1; id <= 4; ++id) ASSERT_TRUE(insertMessage(table, id, longText.c_str()).isOk());
    ASSERT_TRUE(table.createIndex(1, kIdField, 1).isOk());
    const ByteList before = readFile();

    hdk::files::failNth(hdk::files::FaultPoint::Write, n);
    const bool deleted = table.deleteRecord(0).isOk();
    hdk::files::clearFaults();
    if (!deleted) {
      EXPECT_EQ(readFile(), before);
      EXPECT_EQ(idsInOrder(table, 1), (std::vector<uint32_t>{1, 2, 3, 4}));
    } else {
      EXPECT_EQ(readFile(), ByteList(before.begin() + static_cast<long>(before.size() / 4), before.end()));
      EXPECT_EQ(idsInOrder(table, 1), (std::vector<uint32_t>{2, 3, 4}));
    }
    table.close();
    EXPECT_TRUE(table.open(path()).isOk());
  }
}

TEST(Record, MatchingNeedsEveryPatternFieldEqual) {
  Record record;
  const uint8_t block[] = {1};
  record.addField(1, Data(Int(4)));
  record.addField(2, Data(Bytes(block), 1));
  record.addField(3, Data());
  struct Case {
    uint32_t id;
    Data value;
    uint32_t code;
  } cases[] = {
      {1, Data(Int(4)), cDbOk},
      {1, Data(Int(5)), cDbNoMatch},
      {9, Data(Int(4)), cDbNoSuchField},
      {2, Data(Bytes(block), 1), cDbNoMatch},
      {3, Data(), cDbNoMatch},
  };
  for (const Case& c : cases) {
    Record pattern;
    pattern.addField(c.id, c.value);
    EXPECT_EQ(record.matches(pattern).getCode(), c.code) << c.id;
  }
}

}  // namespace
