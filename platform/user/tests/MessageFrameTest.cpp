#include "MessageFrame.h"

#include <gtest/gtest.h>

namespace {

using hdk::user::MessageFrame;

// A posted WM_DEVICECHANGE (0x219) with a 4-byte payload, from process 0x1234
// to window 0x10010, wParam 0x8000.
const std::vector<uint8_t> kPostedDeviceChange = {
    1, 0, 0, 0,  0x34, 0x12, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,  0x10, 0, 1, 0,  0x19, 2, 0, 0,
    0, 0x80, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,  4, 0, 0, 0,  0xDE, 0xAD, 0xBE, 0xEF};

TEST(MessageFrame, EncodesTheDocumentedBytes) {
  MessageFrame frame{MessageFrame::Post, 0x1234, 0, 0x10010, 0x219, 0x8000, 0, {0xDE, 0xAD, 0xBE, 0xEF}};
  EXPECT_EQ(hdk::user::encodeFrame(frame), kPostedDeviceChange);
  EXPECT_EQ(hdk::user::decodeFrame(kPostedDeviceChange), frame);
}

TEST(MessageFrame, ReplyCarriesANegativeResult) {
  MessageFrame reply{MessageFrame::Reply, 7, 0x0102030405060708, 0, 0, 0, -1, {}};
  auto bytes = hdk::user::encodeFrame(reply);
  ASSERT_EQ(bytes.size(), 44u);
  EXPECT_EQ(bytes[8], 0x08);
  EXPECT_EQ(bytes[15], 0x01);
  EXPECT_EQ(bytes[32], 0xFF);
  EXPECT_EQ(bytes[39], 0xFF);
  EXPECT_EQ(hdk::user::decodeFrame(bytes), reply);
}

TEST(MessageFrame, RefusesMalformedDatagrams) {
  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;  // written at `at`; empty: cut there
  };
  const Case cases[] = {{"cut header", 43, {}},
                        {"cut payload", 46, {}},
                        {"unknown kind", 0, {5}},
                        {"kind zero", 0, {0}},
                        {"payload size beyond the datagram", 40, {5}},
                        {"payload size above the limit", 40, {0, 0, 2, 0}}};
  for (const auto& c : cases) {
    auto bytes = kPostedDeviceChange;
    if (c.bytes.empty()) {
      bytes.resize(c.at);
    } else {
      std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.at));
    }
    EXPECT_FALSE(hdk::user::decodeFrame(bytes)) << c.what;
  }
}

}  // namespace
