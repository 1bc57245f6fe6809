// Is the card in the slot the jacket? Its identity is read from attribute
// memory, one octet at every even address from 0x10: the manufacturer text,
// a zero octet and the product text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace chanmux {

enum class CardIdentity { Recognised = 0, Foreign = 1, AllZero = 2, Unreadable = 3 };

inline constexpr uint32_t kIdentityOffset = 0x10;
size_t identityLength();

// `octets` are the identity's octets as read, or nothing when reading faulted.
CardIdentity classifyIdentity(std::optional<std::span<const uint8_t>> octets);

}  // namespace chanmux
