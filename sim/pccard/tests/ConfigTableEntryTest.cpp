#include <gtest/gtest.h>

#include "sim/pccard/ConfigTableEntry.h"

using namespace hdk::sim;

namespace {

TEST(ConfigTableEntry, ReadsIndexAndIoRanges) {
  struct Case {
    const char* name;
    std::vector<uint8_t> body;
    uint8_t index;
    bool isDefault;
    std::vector<IoRange> ranges;
  };
  const Case cases[] = {
      {"interface, Vcc 5 V, one range with 2-octet base and 1-octet length, IRQ",
       {0xC1, 0x41, 0x19, 0x01, 0x55, 0xAA, 0x60, 0xF8, 0x03, 0x07, 0x30, 0xFF, 0xFF},
       1, true, {{0x3F8, 7}}},
      {"Vcc with extension octets and all three voltages, timing given",
       {0x23, 0x0F, 0x07, 0x55, 0xB5, 0x10, 0x4D, 0x01, 0x55, 0x01, 0x55, 0xFD, 0x0A,
        0xA8, 0x61, 0xE8, 0x02, 0x07, 0xE8, 0x03, 0x07},
       0x23, false, {{0x2E8, 7}, {0x3E8, 7}}},
      {"I/O lines only, no range", {0x02, 0x08, 0x23}, 2, false, {}},
      {"index only: all else from the default entry", {0x45}, 5, true, {}},
      {"4-octet base, 2-octet length", {0x03, 0x08, 0x80, 0xB0, 0x00, 0x01, 0x00, 0x00, 0x0F, 0x00}, 3, false, {{0x100, 15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto entry = parseConfigTableEntry(c.body);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->index, c.index);
    EXPECT_EQ(entry->isDefault, c.isDefault);
    EXPECT_EQ(entry->ioRanges, c.ranges);
  }
}

TEST(ConfigTableEntry, BodyEndingInsideAFieldIsRefused) {
  const std::vector<std::vector<uint8_t>> truncated = {
      {},
      {0xC1},                              // interface octet missing
      {0x01, 0x19, 0x01},                  // power parameters missing
      {0x01, 0x09, 0x01, 0xD5},            // extension promised, none follows
      {0x01, 0x08, 0xAA, 0x60, 0xF8, 0x03},  // range length missing
      {0x01, 0x08, 0xAA},                  // range descriptor missing
  };
  for (const auto& body : truncated) EXPECT_FALSE(parseConfigTableEntry(body)) << body.size();
}

}  // namespace
