#include <gtest/gtest.h>

#include "sim/pccard/Cis.h"
#include "sim/pccard/CisReader.h"

using namespace hdk::sim;
using namespace hdk::sim::cis;

namespace {

std::vector<uint8_t> codes(const std::vector<Tuple>& tuples) {
  std::vector<uint8_t> result;
  for (const Tuple& t : tuples) result.push_back(t.code);
  return result;
}

TEST(CisReader, WalksChainsAndStopsAtEveryKindOfEnd) {
  struct Case {
    const char* name;
    std::vector<uint8_t> cis;
    std::vector<uint8_t> codes;
  };
  const Case cases[] = {
      {"two tuples and CISTPL_END", {0x01, 0x02, 0x00, 0xFF, 0x21, 0x02, 0x02, 0x00, 0xFF, 0x15}, {0x01, 0x21}},
      {"NULL fillers have no link", {0x00, 0x00, 0x21, 0x00, 0x00, 0x1A, 0x01, 0x05, 0xFF}, {0x21, 0x1A}},
      {"link 0xFF ends the chain", {0x21, 0x00, 0x15, 0xFF, 0x1A, 0x00}, {0x21}},
      {"link past the end", {0x21, 0x00, 0x15, 0x09, 0x04, 0x01}, {0x21}},
      {"code without a link", {0x21, 0x00, 0x15}, {0x21}},
      {"unterminated", {0x21, 0x01, 0x02}, {0x21}},
      {"all zero (flat battery)", std::vector<uint8_t>(512, 0x00), {}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(codes(CisReader(c.cis).all()), c.codes);
  }
}

TEST(CisReader, FindsByCodeAndGivesNothingPastTheLast) {
  const std::vector<uint8_t> cis = {0x1B, 0x01, 0xC1, 0x21, 0x00, 0x1B, 0x02, 0x02, 0x08, 0xFF};
  CisReader reader(cis);
  auto first = reader.first(CISTPL_CFTABLE_ENTRY);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->data, std::vector<uint8_t>{0xC1});
  auto second = reader.next(*first, CISTPL_CFTABLE_ENTRY);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->offset, 5u);
  EXPECT_EQ(second->data, (std::vector<uint8_t>{0x02, 0x08}));
  EXPECT_FALSE(reader.next(*second, CISTPL_CFTABLE_ENTRY));
  EXPECT_FALSE(reader.first(CISTPL_MANFID));

  EXPECT_EQ(tupleData(*second, 1, 10), std::vector<uint8_t>{0x08});  // clipped at the tuple's end
  EXPECT_TRUE(tupleData(*second, 2, 1).empty());
  EXPECT_TRUE(tupleData(*second, 1000, 4).empty());
}

}  // namespace
