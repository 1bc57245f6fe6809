#pragma once
// The parameter of +VTS (27.007 C.2.11): DTMF tones separated by commas, each
// a single character (played for the +VTD duration) or "{<DTMF>,<duration>}".
// Also taken: a quoted run of DTMF characters, and the form many modems
// document, "<DTMF>,<duration>" with a duration of two or more digits.

#include <optional>
#include <string_view>
#include <vector>

namespace hdk::sim {

struct DtmfTone {
  char tone;
  int tenths;  // 0: the +VTD duration
};

struct ToneString {
  std::vector<DtmfTone> tones;
  // "[<tone1>,<tone2>,<duration>]" asks for a dual tone of free frequencies,
  // which GSM cannot send.
  bool dualTone = false;
};

// Nothing for a malformed parameter, a character no DTMF tone has or a
// duration beyond 255.
std::optional<ToneString> parseToneString(std::string_view text);

}  // namespace hdk::sim
