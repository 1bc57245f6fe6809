#include "Data.h"

#include <gtest/gtest.h>

#include <string>

#include "RecordDbFixture.h"
#include "StreamFile.h"

namespace {

using namespace RecordDb;

using DataStream = RecordDbTest;

TEST_F(DataStream, EveryKindIsWrittenInItsStreamFormAndReadBack) {
  const uint8_t block[] = {1, 2, 3};
  struct Case {
    Data value;
    ByteList bytes;
  };
  const Case cases[] = {
      {Data(), words({0, 0})},
      {Data(true), words({1, 1})},
      {Data(false), words({1, 0})},
      {Data(Int(-2)), words({2, 0xFFFFFFFE})},
      {Data::makeLong(7), words({3, 7})},
      {Data(Char(0x20AC)), words({4, 0x20AC})},
      {Data(String(u"Hi")), words({5, 2}) + ByteList{'H', 0, 'i', 0}},
      {Data(String(u"")), words({5, 0})},
      {Data(String(nullptr)), words({5, 0xFFFFFFFF})},
      {Data(Bytes(block), 3), words({6, 3}) + ByteList{1, 2, 3}},
      {Data(Bytes(nullptr), 0), words({6, 0xFFFFFFFF})},
      {Data::makeId(0x80000001), words({7, 0x80000001})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.value.getType() << " bytes " << c.bytes.size());
    {
      StreamFile file;
      ASSERT_TRUE(file.open(path()).isOk());
      ASSERT_TRUE(file.truncate(0).isOk());
      ASSERT_TRUE(c.value.write(file).isOk());
    }
    EXPECT_EQ(readFile(), c.bytes);

    StreamFile file;
    ASSERT_TRUE(file.open(path()).isOk());
    Data back;
    ASSERT_TRUE(back.read(file).isOk());
    EXPECT_EQ(back.getType(), c.value.getType());
    const uint32_t kind = c.value.getType();
    if (kind == cString) {
      const String text = static_cast<String>(back);
      EXPECT_EQ(text == nullptr, static_cast<String>(c.value) == nullptr);
      if (text != nullptr) {
        EXPECT_EQ(std::u16string(text), std::u16string(static_cast<String>(c.value)));
      }
    } else if (kind == cBytes) {
      EXPECT_EQ(back.getSize(), c.value.getSize());
      EXPECT_EQ(static_cast<Bytes>(back) == nullptr, static_cast<Bytes>(c.value) == nullptr);
    } else {
      EXPECT_EQ(back.getSize(), 4u);
      EXPECT_EQ(*static_cast<const uint32_t*>(back.getValue()), *static_cast<const uint32_t*>(c.value.getValue()));
    }
  }
}

TEST_F(DataStream, DamagedValuesFailAsCorruptAndKeepTheOldValue) {
  const ByteList cases[] = {
      words({8, 0}),                                 // no such kind
      ByteList{5, 0, 0},                             // tag cut short
      words({2}),                                    // value word missing
      words({5, 3}) + ByteList{'a', 0, 'b', 0},      // text cut short
      words({5, 0x7FFFFFFF}) + ByteList(64, 'x'),    // lengths no file holds
      words({5, 0xFFFFFFFE}) + ByteList(64, 'x'),
      words({6, 0x7FFFFFFF}) + ByteList(64, 'x'),
      words({6, 0xFFFFFFFE}),
  };
  for (const ByteList& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    writeFile(bytes);
    StreamFile file;
    ASSERT_TRUE(file.open(path()).isOk());
    Data value(String(u"kept"));
    EXPECT_EQ(value.read(file).getCode(), static_cast<uint32_t>(cDbCorruptStream));
    EXPECT_EQ(std::u16string(static_cast<String>(value)), u"kept");
  }
}

TEST(Data, ComparisonByKind) {
  const uint8_t block[] = {1, 2};
  const Data bytesA(Bytes(block), 2), bytesB(Bytes(block), 2);
  EXPECT_FALSE(bytesA == bytesB);
  EXPECT_FALSE(Data() == Data());
  EXPECT_FALSE(Data() < Data());
  EXPECT_TRUE(Data(String(nullptr)) < Data(String(u"")));
  EXPECT_TRUE(Data(String(nullptr)) == Data(String(nullptr)));
  EXPECT_TRUE(Data(String(u"B")) < Data(String(u"a")));
  EXPECT_TRUE(Data(Int(-1)) < Data(Int(1)));
  EXPECT_TRUE(Data::makeId(0xFFFFFFFF) > Data::makeId(1));
  EXPECT_TRUE(Data(Char(0xFFFF)) > Data(Char(1)));
  EXPECT_TRUE(Data(true) > Data(false));
  // Different kinds never compare.
  const Data number(Int(1)), text(String(u"1"));
  EXPECT_FALSE(number.isComparableWith(text));
  EXPECT_FALSE(number == text || number < text || number > text);
  EXPECT_FALSE(Data(Int(1)) == Data::makeLong(1));
}

TEST(Data, ConversionsOfAnotherKindGiveZero) {
  const Data text(String(u"x"));
  EXPECT_EQ(static_cast<Int>(text), 0);
  EXPECT_EQ(static_cast<Id>(text), 0u);
  EXPECT_EQ(static_cast<Bytes>(text), nullptr);
  EXPECT_EQ(static_cast<String>(Data(Int(3))), nullptr);
  EXPECT_EQ(static_cast<Int>(Data(Int(3))), 3);
}

TEST(Data, CopiesOwnTheirTextAndTransfersMoveIt) {
  Data original(String(u"abc"));
  Data copy(original);
  EXPECT_NE(static_cast<String>(copy), static_cast<String>(original));
  EXPECT_EQ(copy.getSize(), 8u);
  Data target;
  target.transfer(original);
  EXPECT_EQ(std::u16string(static_cast<String>(target)), u"abc");
  EXPECT_EQ(original.getType(), static_cast<uint32_t>(cString));
  EXPECT_EQ(static_cast<String>(original), nullptr);
  target.clear();
  EXPECT_EQ(target.getType(), static_cast<uint32_t>(cNone));
}

}  // namespace
