#include <gtest/gtest.h>

#include "ControlMessage.h"
#include "Fcs27010.h"

namespace chanmux {
namespace {

using testing::bytes;
using testing::concat;

std::vector<uint8_t> valueOf(const ControlMessage& m) { return {m.value.begin(), m.value.end()}; }

TEST(ControlMessageReader, ReadsEveryMessageOfAFrame) {
  // MSC command for DLCI 9 (RTC, RTR, DV), then FCoff and FCon commands.
  const auto info = bytes({0xE3, 0x07, 0x27, 0x8D, 0x01, 0x63, 0x01, 0xA3, 0x01});
  ControlMessageReader reader(info);
  auto msc = reader.next();
  ASSERT_TRUE(msc);
  EXPECT_EQ(msc->type(), kMsc);
  EXPECT_TRUE(msc->command());
  EXPECT_TRUE(msc->complete());
  EXPECT_EQ(valueOf(*msc), bytes({0x27, 0x8D, 0x01}));
  auto off = reader.next();
  ASSERT_TRUE(off);
  EXPECT_EQ(off->type(), kFcOff);
  EXPECT_TRUE(off->value.empty());
  auto on = reader.next();
  ASSERT_TRUE(on);
  EXPECT_EQ(on->type(), kFcOn);
  EXPECT_FALSE(reader.next());
}

TEST(ControlMessageReader, AResponseHasCrClear) {
  const auto info = bytes({0xE1, 0x07, 0x27, 0x8D, 0x01});
  auto m = ControlMessageReader(info).next();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type(), kMsc);
  EXPECT_FALSE(m->command());
}

TEST(ControlMessageReader, AMessageLongerThanItsFrameEndsTheFrameUnread) {
  // A Test command that claims 200 value octets (two length octets: 0x90 0x03)
  // in a frame that carries 120 of them, followed by what looks like a message.
  std::vector<uint8_t> info = bytes({0x23, 0x90, 0x03});
  info.insert(info.end(), 120, 0xAA);
  ControlMessageReader reader(info);
  auto m = reader.next();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type(), kTest);
  EXPECT_EQ(m->declaredLength, 200u);
  EXPECT_EQ(m->value.size(), 120u);
  EXPECT_FALSE(m->complete());
  EXPECT_FALSE(reader.next());
}

TEST(ControlMessageReader, ACutOffLengthFieldIsIncomplete) {
  for (const auto& info : {bytes({0xE3}), bytes({0xE3, 0x06}), bytes({0xE3, 0x06, 0x06})}) {
    ControlMessageReader reader(info);
    auto m = reader.next();
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->complete());
    EXPECT_FALSE(reader.next());
  }
}

TEST(ControlMessageEncoder, BuildsTheMessagesThisSideSends) {
  struct Case {
    std::vector<uint8_t> built;
    std::vector<uint8_t> expected;
  };
  const uint8_t test[] = {0x23};
  const uint8_t rls[] = {0x27, 0x05};
  const Case cases[] = {
      {encodeMscCommand(9, kV24Rtc | kV24Rtr | kV24Dv), bytes({0xE3, 0x07, 0x27, 0x8D, 0x01})},
      {encodeMscCommand(49, kV24Rtc | kV24Rtr | kV24Dv | kV24Fc), bytes({0xE3, 0x07, 0xC7, 0x8F, 0x01})},
      {encodeMscResponse(41, kV24Dv | kV24Rtc | kV24Rtr, 0x01), bytes({0xE1, 0x07, 0xA7, 0x8D, 0x01})},
      {encodeMscResponse(1, 0x03, std::nullopt), bytes({0xE1, 0x05, 0x07, 0x07})},
      {encodeControlMessage(kNsc, false, test), bytes({0x11, 0x03, 0x23})},
      {encodeControlMessage(kPsc, false, {}), bytes({0x41, 0x01})},
      {encodeControlMessage(kRls, false, rls), bytes({0x51, 0x05, 0x27, 0x05})},
      {encodeControlMessage(kFcOff, false, {}), bytes({0x61, 0x01})},
      {encodeControlMessage(kCld, false, {}), bytes({0xC1, 0x01})},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

}  // namespace
}  // namespace chanmux
