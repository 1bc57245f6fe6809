// Conversions between the platform's UTF-16 text and host strings, and the
// layer's one case-folding rule (ASCII plus Latin-1).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "win32/types.h"

namespace hdk {

std::string toUtf8(std::u16string_view text);
inline std::string toUtf8(const WCHAR* text) { return text ? toUtf8(std::u16string_view(text)) : std::string(); }
std::u16string fromUtf8(std::string_view text);

// Lower-case form of one character: A-Z and À-Þ (except ×) fold; others stay.
WCHAR foldCase(WCHAR c);
WCHAR upperCase(WCHAR c);
// Whole texts folded unit by unit (keys of case-insensitive tables).
std::u16string foldCase(std::u16string_view text);
std::u16string upperCase(std::u16string_view text);
// <0, 0, >0 as strcmp, after folding both sides.
int compareNoCase(std::u16string_view first, std::u16string_view second);
inline bool equalsNoCase(std::u16string_view first, std::u16string_view second) {
  return compareNoCase(first, second) == 0;
}

// The one-line form of a text in the platform's line-based files (logs, window
// records): backslash, tab, CR and LF become \\, \t, \r and \n.
std::string escapeLine(std::string_view text);
// Empty when the text holds an escape that escapeLine never writes.
std::optional<std::string> unescapeLine(std::string_view text);

}  // namespace hdk
