/*
 * Runs classifyIdentity over good, altered, blank and short identity reads, and over a read that
 * gave nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardIdentity.h"

namespace chanmux {
namespace {

std::vector<uint8_t> octets(const std::string& text) { return {text.begin(), text.end()}; }

TEST(CardIdentityTest, TheJacketAnEmptyBatteryAndOtherCards) {
  // The length is given because the text holds a zero octet after its sixth character; without it
  // the string would end there.
  const std::string jacket("Velmor\0eDRO Halcyon Deck for GSM/GPRS", 37);
  std::string otherProduct = jacket;
  // Index 8 is the 'D' after that zero octet, so a comparison stopping at the zero would miss the
  // change.
  otherProduct[8] = 'F';
  struct Case {
    std::vector<uint8_t> read;
    CardIdentity expected;
  };
  const Case cases[] = {
      {octets(jacket), CardIdentity::Recognised},
      {std::vector<uint8_t>(37, 0), CardIdentity::AllZero},
      {octets(otherProduct), CardIdentity::Foreign},
      {std::vector<uint8_t>(37, 0xFF), CardIdentity::Foreign},
      {octets(jacket.substr(0, 36)), CardIdentity::Foreign},  // one octet short
  };
  for (const auto& c : cases)
    EXPECT_EQ(classifyIdentity(std::span<const uint8_t>(c.read)), c.expected)
        << std::string(c.read.begin(), c.read.end());
  EXPECT_EQ(classifyIdentity(std::nullopt), CardIdentity::Unreadable);
}

}  // namespace
}  // namespace chanmux
