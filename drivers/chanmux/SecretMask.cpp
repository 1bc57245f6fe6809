#include "SecretMask.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace chanmux {
namespace {

bool containsNoCase(std::span<const uint8_t> text, std::string_view pattern) {
  const auto it = std::search(text.begin(), text.end(), pattern.begin(), pattern.end(),
                              [](uint8_t a, char b) { return std::toupper(a) == std::toupper(static_cast<unsigned char>(b)); });
  return it != text.end();
}

// Service codes (22.030) whose supplementary information is a PIN, PUK or password.
bool carriesSecret(std::string_view code) {
  static constexpr std::string_view kCodes[] = {"03", "04", "042", "05", "052", "33", "331", "332", "35", "351", "330", "333", "353"};
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

void maskQuoted(std::vector<uint8_t>& line) {
  bool inside = false;
  for (auto& c : line) {
    if (c == '"')
      inside = !inside;
    else if (inside)
      c = '*';
  }
}

void maskUnquotedPin(std::vector<uint8_t>& line) {
  static constexpr std::string_view kCpin = "+CPIN=";
  auto it = std::search(line.begin(), line.end(), kCpin.begin(), kCpin.end(),
                        [](uint8_t a, char b) { return std::toupper(a) == b; });
  if (it == line.end()) return;
  for (it += static_cast<std::ptrdiff_t>(kCpin.size()); it != line.end() && *it != '"' && *it != '\r' && *it != ';'; ++it)
    if (*it != ',') *it = '*';
}

void maskServiceStrings(std::vector<uint8_t>& line) {
  for (size_t i = 0; i + 2 < line.size(); ++i) {
    if (std::toupper(line[i]) != 'A' || std::toupper(line[i + 1]) != 'T' || std::toupper(line[i + 2]) != 'D') continue;
    size_t p = i + 3;
    while (p < line.size() && (line[p] == '*' || line[p] == '#')) ++p;
    const size_t codeBegin = p;
    while (p < line.size() && std::isdigit(line[p])) ++p;
    if (p == codeBegin || p >= line.size() || line[p] != '*') continue;
    const std::string_view code(reinterpret_cast<const char*>(line.data()) + codeBegin, p - codeBegin);
    if (!carriesSecret(code)) continue;
    for (++p; p < line.size() && line[p] != '#' && line[p] != '\r'; ++p)
      if (line[p] != '*') line[p] = '*';
  }
}

}  // namespace

std::vector<uint8_t> maskSecrets(std::span<const uint8_t> line) {
  std::vector<uint8_t> out(line.begin(), line.end());
  if (containsNoCase(line, "+CPIN") || containsNoCase(line, "+CPWD") || containsNoCase(line, "+CLCK")) {
    maskQuoted(out);
    maskUnquotedPin(out);
  } else if (containsNoCase(line, "+STCR")) {
    // A toolkit answer's text may be a hidden input (a SIM application's PIN);
    // the line does not say whether its request hid the echo, so every
    // answered text is kept out.
    maskQuoted(out);
  }
  maskServiceStrings(out);
  return out;
}

std::vector<uint8_t> SecretMaskStream::mask(std::span<const uint8_t> piece) {
  std::lock_guard lock(mutex_);
  const size_t before = line_.size();
  line_.insert(line_.end(), piece.begin(), piece.end());
  // Masking keeps every octet in its place, so the piece's part of the
  // masked line is the piece masked in its context.
  std::vector<uint8_t> masked = maskSecrets(line_);
  masked.erase(masked.begin(), masked.begin() + static_cast<std::ptrdiff_t>(before));
  const auto lineEnd = std::find_if(line_.rbegin(), line_.rend(), [](uint8_t c) { return c == '\r' || c == '\n'; });
  line_.erase(line_.begin(), lineEnd.base());
  if (line_.size() > kLongestLine) line_.clear();
  return masked;
}

}  // namespace chanmux
