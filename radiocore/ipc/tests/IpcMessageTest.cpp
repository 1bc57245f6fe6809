#include "IpcMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "IpcCodes.h"

namespace {

std::vector<uint8_t> bytes(const uint8_t* area, size_t count) { return {area, area + count}; }

TEST(IpcMessageTest, IntegersAlignToFourAndTextsToTwo) {
  alignas(4) uint8_t area[ipc::kAreaSize] = {};
  IpcMessage message(area, 5);
  message.writeText(u"A");     // 0..3
  message.writeInt(-2);        // 4..7
  message.writeText(u"");      // 8..9
  message.writeInt(0x01020304);  // padded to 12..15
  message.writeText(nullptr);  // 16..17, empty
  EXPECT_EQ(message.usedLength(), 18u);
  EXPECT_EQ(bytes(area, 18), (std::vector<uint8_t>{'A', 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 4, 3, 2, 1, 0, 0}));

  message.rewind();
  EXPECT_EQ(std::u16string(message.readText()), u"A");
  EXPECT_EQ(message.readInt(), -2);
  EXPECT_EQ(std::u16string(message.readText()), u"");
  EXPECT_EQ(message.readInt(), 0x01020304);
  EXPECT_FALSE(message.exhausted());
}

TEST(IpcMessageTest, NothingPassesTheAreasEnd) {
  alignas(4) uint8_t area[ipc::kAreaSize + 8];
  std::memset(area, 'x', sizeof area);
  IpcMessage message(area, 2);
  for (int i = 0; i < 256; ++i) message.writeInt(i);
  EXPECT_FALSE(message.overflowed()) << "exactly 1024 bytes fit";
  message.writeInt(1);
  message.writeText(u"");
  EXPECT_TRUE(message.overflowed());
  EXPECT_EQ(area[ipc::kAreaSize], 'x');

  // A text with no zero character before the end of the area is no text.
  std::memset(area, 'A', ipc::kAreaSize);
  message.rewind();
  EXPECT_EQ(message.readText(), nullptr);
  EXPECT_TRUE(message.exhausted());
  EXPECT_EQ(message.readInt(), 0);
  EXPECT_EQ(message.usedLength(), ipc::kAreaSize);

  IpcMessage none;
  none.writeInt(3);
  EXPECT_EQ(none.readInt(), 0);
  EXPECT_EQ(none.readText(), nullptr);
}

}  // namespace
