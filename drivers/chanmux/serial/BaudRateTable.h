// The UART's baud rates and their divisors of the 1.8432 MHz clock (115200
// times 16). Rates outside the table are refused.
#pragma once

#include <cstdint>
#include <optional>

namespace chanmux {

std::optional<uint16_t> baudDivisor(uint32_t rate);

}  // namespace chanmux
