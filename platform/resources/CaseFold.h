// The handheld's name folding for resource and module names: ASCII and
// Latin-1 letters compare without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace hdk::resources {

inline char16_t foldUpper(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}

inline std::u16string toUpper(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = foldUpper(c);
  return out;
}

inline bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldUpper(a[i]) != foldUpper(b[i])) return false;
  }
  return true;
}

}  // namespace hdk::resources
