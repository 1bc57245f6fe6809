#include "CardIdentity.h"

#include <algorithm>
#include <string_view>

namespace chanmux {
namespace {

// "Velmor", 0, "eDRO Halcyon Deck for GSM/GPRS".
constexpr std::string_view kIdentity("Velmor\0eDRO Halcyon Deck for GSM/GPRS", 37);

}  // namespace

size_t identityLength() { return kIdentity.size(); }

CardIdentity classifyIdentity(std::optional<std::span<const uint8_t>> octets) {
  if (!octets) return CardIdentity::Unreadable;
  if (octets->size() == kIdentity.size() &&
      std::equal(octets->begin(), octets->end(), kIdentity.begin(),
                 [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }))
    return CardIdentity::Recognised;
  if (!octets->empty() && std::all_of(octets->begin(), octets->end(), [](uint8_t o) { return o == 0; }))
    return CardIdentity::AllZero;
  return CardIdentity::Foreign;
}

}  // namespace chanmux
