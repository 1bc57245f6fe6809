#include "StreamFile.h"

#include <gtest/gtest.h>

#include "RecordDbFixture.h"

namespace {

using namespace RecordDb;

ByteList counting(size_t size) {
  ByteList bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return bytes;
}

using StreamFileTest = RecordDbTest;

TEST_F(StreamFileTest, CutMovesTheLaterBytesDown) {
  struct Case {
    size_t size;
    uint32_t to, from;
  } cases[] = {{100, 10, 30}, {2000, 100, 213}, {700, 0, 700}, {700, 650, 700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const ByteList original = counting(c.size);
    writeFile(original);
    ByteList expected(original.begin(), original.begin() + c.to);
    expected.insert(expected.end(), original.begin() + c.from, original.end());
    {
      StreamFile file;
      ASSERT_TRUE(file.open(path()).isOk());
      ASSERT_TRUE(file.cut(c.to, c.from).isOk());
      // The stream reads back what the file now holds.
      ByteList seen(expected.size());
      ASSERT_TRUE(file.seek(0).isOk());
      ASSERT_TRUE(file.read(seen.data(), static_cast<uint32_t>(seen.size())).isOk());
      EXPECT_EQ(seen, expected);
      bool eof = false;
      ASSERT_TRUE(file.isEof(eof).isOk());
      EXPECT_TRUE(eof);
    }
    EXPECT_EQ(readFile(), expected);
  }
}

TEST_F(StreamFileTest, AShortReadEndsTheStreamWhereTheReadBegan) {
  writeFile(counting(100));
  StreamFile file;
  ASSERT_TRUE(file.open(path()).isOk());
  ASSERT_TRUE(file.seek(96).isOk());
  uint8_t buffer[10];
  EXPECT_EQ(file.read(buffer, 10).getCode(), static_cast<uint32_t>(cDbEndOfStream));
  uint32_t position = 0;
  ASSERT_TRUE(file.getPosition(position).isOk());
  EXPECT_EQ(position, 96u);
  bool eof = true;
  ASSERT_TRUE(file.isEof(eof).isOk());
  EXPECT_FALSE(eof);
}

TEST_F(StreamFileTest, OpeningAMissingFileCreatesIt) {
  StreamFile file;
  ASSERT_TRUE(file.open(path()).isOk());
  uint32_t size = 99;
  ASSERT_TRUE(file.getSize(size).isOk());
  EXPECT_EQ(size, 0u);
  // A failed open keeps the file open before.
  EXPECT_TRUE(file.open(u"\\No Such Folder\\x.dat").isError());
  EXPECT_TRUE(file.write("ab", 2).isOk());
  EXPECT_EQ(readFile(), (ByteList{'a', 'b'}));
}

}  // namespace
