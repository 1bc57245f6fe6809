#pragma once
// 24.008 10.5.4.7 type of number and numbering plan, as 27.007 reports it:
// 145 for an international number ("+..."), 129 otherwise.

#include <string_view>

namespace hdk::sim {

inline constexpr int kInternationalNumber = 145;
inline constexpr int kUnknownNumber = 129;

inline int typeOfAddress(std::string_view number) {
  return !number.empty() && number.front() == '+' ? kInternationalNumber : kUnknownNumber;
}

}  // namespace hdk::sim
