#include "BaudRateTable.h"

#include <array>
#include <utility>

namespace chanmux {
namespace {

// 115200 / rate, rounded where it does not divide.
constexpr std::array<std::pair<uint32_t, uint16_t>, 23> kTable{{
    {50, 2307},   {75, 1538},   {110, 1049},  {135, 858},   {150, 768},    {300, 384},
    {600, 192},   {1200, 96},   {1800, 64},   {2000, 58},   {2400, 48},    {3600, 32},
    {4800, 24},   {7200, 16},   {9600, 12},   {12800, 9},   {14400, 8},    {19200, 6},
    {23040, 5},   {28800, 4},   {38400, 3},   {57600, 2},   {115200, 1},
}};

}  // namespace

std::optional<uint16_t> baudDivisor(uint32_t rate) {
  for (const auto& [tableRate, divisor] : kTable)
    if (tableRate == rate) return divisor;
  return std::nullopt;
}

}  // namespace chanmux
