#include "ModemProbe.h"

#include <algorithm>
#include <string_view>

#include "FrameTypes.h"
#include "SerialLine.h"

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

bool isWholeAtAnswer(std::span<const uint8_t> octets) {
  // The final result's line ends with CR LF: its LF is waited for, so that
  // nothing of the answer is left on the line for the next reader.
  return containsCrashRestart(octets) ||
         (!octets.empty() && octets.back() == '\n' && classifyProbeAnswer(octets) == ProbeAnswer::CommandMode);
}

bool isWholeFlagsAnswer(std::span<const uint8_t> octets) {
  // A last flag may open the announcement.
  if (!octets.empty() && octets.back() == kFlag) return false;
  const size_t longest = std::min(octets.size(), std::size(kCrashRestartOctets) - 1);
  for (size_t tail = longest; tail > 0; --tail)
    if (std::equal(octets.end() - static_cast<std::ptrdiff_t>(tail), octets.end(), std::begin(kCrashRestartOctets)))
      return false;
  return true;
}

int readProbeAnswer(SerialLine& line, std::span<uint8_t> buffer, bool (*whole)(std::span<const uint8_t>)) {
  size_t gathered = 0;
  while (gathered < buffer.size()) {
    const int n = line.read(buffer.subspan(gathered));
    if (n < 0 && gathered == 0) return -1;
    if (n <= 0) break;
    gathered += static_cast<size_t>(n);
    if (whole(buffer.first(gathered))) break;
  }
  return static_cast<int>(gathered);
}

}  // namespace chanmux
