#include <gtest/gtest.h>

#include "ValueText.h"
#include "win32/registry.h"

namespace {

using hdk::regtool::formatValue;
using hdk::regtool::parseValue;

TEST(RegtoolValueText, ParsesValuesIntoTheirStoredBytes) {
  struct Case {
    DWORD type;
    std::vector<std::string> args;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {REG_SZ, {"COM1:"}, {'C', 0, 'O', 0, 'M', 0, '1', 0, ':', 0, 0, 0}},
      {REG_SZ, {""}, {0, 0}},
      {REG_SZ, {"\xc3\xa9"}, {0xE9, 0, 0, 0}},
      {REG_MULTI_SZ, {"a", "bc"}, {'a', 0, 0, 0, 'b', 0, 'c', 0, 0, 0, 0, 0}},
      {REG_MULTI_SZ, {}, {0, 0, 0, 0}},
      {REG_DWORD, {"0x3F"}, {0x3F, 0, 0, 0}},
      {REG_DWORD, {"4294967295"}, {0xFF, 0xFF, 0xFF, 0xFF}},
      {REG_BINARY, {"0a 1B", "ff"}, {0x0A, 0x1B, 0xFF}},
  };
  for (const auto& c : cases) {
    auto parsed = parseValue(c.type, c.args);
    ASSERT_TRUE(parsed) << c.type;
    EXPECT_EQ(parsed->bytes, c.bytes);
  }
  EXPECT_FALSE(parseValue(REG_DWORD, {"4294967296"}));
  EXPECT_FALSE(parseValue(REG_DWORD, {"-1"}));
  EXPECT_FALSE(parseValue(REG_DWORD, {"12abc"}));
  EXPECT_FALSE(parseValue(REG_BINARY, {"abc"}));
  EXPECT_FALSE(parseValue(REG_MULTI_SZ, {"a", ""}));
  EXPECT_FALSE(parseValue(REG_SZ, {"\xff"}));
  EXPECT_EQ(hdk::regtool::parseType("reg_multi_sz"), REG_MULTI_SZ);
  EXPECT_FALSE(hdk::regtool::parseType("qword"));
}

TEST(RegtoolValueText, FormatsStoredBytes) {
  EXPECT_EQ(formatValue(REG_SZ, {'H', 0, 'D', 0, 'X', 0, '2', 0, ':', 0, 0, 0}), "\"HDX2:\"");
  EXPECT_EQ(formatValue(REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}), "\"a\" \"b\"");
  EXPECT_EQ(formatValue(REG_DWORD, {0x11, 0, 0, 0}), "0x00000011 (17)");
  // Bytes that do not fit their type are shown as they are.
  EXPECT_EQ(formatValue(REG_DWORD, {1, 2}), "01 02");
  EXPECT_EQ(formatValue(REG_SZ, {'a', 0, 'b'}), "61 00 62");
}

}  // namespace
