#include "ModemProbe.h"

#include <algorithm>
#include <string_view>

#include "FrameTypes.h"

namespace chanmux {
namespace {

constexpr uint8_t kCrashRestartOctets[] = {0xA3, 0xEF, 0x05, 0x13, 0x47, 0xF1};

// True when the line that ends just before `end` (at a CR or LF) is the word.
bool lineEndingAt(std::string_view text, size_t end, std::string_view word) {
  if (end < word.size() || text.substr(end - word.size(), word.size()) != word) return false;
  const size_t begin = end - word.size();
  return begin == 0 || text[begin - 1] == '\n' || text[begin - 1] == '\r';
}

}  // namespace

ProbeAnswer classifyProbeAnswer(std::span<const uint8_t> answer) {
  if (answer.empty()) return ProbeAnswer::Silent;
  const std::string_view text(reinterpret_cast<const char*>(answer.data()), answer.size());
  for (size_t i = text.size(); i-- > 0;) {
    if (static_cast<uint8_t>(text[i]) == kFlag) return ProbeAnswer::Multiplexer;
    if ((text[i] == '\r' || text[i] == '\n') && (lineEndingAt(text, i, "OK") || lineEndingAt(text, i, "ERROR")))
      return ProbeAnswer::CommandMode;
  }
  return ProbeAnswer::Unrecognised;
}

bool containsCrashRestart(std::span<const uint8_t> octets) {
  return std::search(octets.begin(), octets.end(), std::begin(kCrashRestartOctets), std::end(kCrashRestartOctets)) !=
         octets.end();
}

}  // namespace chanmux
