/*
 * Checks which divisor baudDivisor gives for a rate, and that rates outside its table give none.
 */
#include <gtest/gtest.h>

#include "BaudRateTable.h"

namespace chanmux {
namespace {

TEST(BaudRateTableTest, DivisorsOfTheTableAndRefusedRates) {
  // Plain division does not predict the table: 50 baud divides to 2304 but expects 2307, and 14000
  // is refused although it comes near 8.
  struct Case {
    uint32_t rate;
    std::optional<uint16_t> divisor;
  };
  // 1843200 / 16 / rate, with the table's roundings for the slow rates.
  const Case cases[] = {{9600, 12},   {115200, 1}, {57600, 2},        {50, 2307},         {75, 1538},
                        {110, 1049},  {135, 858},  {2000, 58},        {12800, 9},         {23040, 5},
                        {14000, {}},  {0, {}},     {230400, {}},      {0xFFFFFFFFu, {}}};
  for (const auto& c : cases) EXPECT_EQ(baudDivisor(c.rate), c.divisor) << c.rate;
}

}  // namespace
}  // namespace chanmux
