/*
 * Turns a window's record into the text that other processes read, and back again. Formatting
 * writes one line per field, a key and its value; parsing cuts at the newline and then at the
 * first space, so a title may hold spaces of its own. Reading is strict: a malformed number, a bad
 * escape, an absent field or a missing last newline gives no record at all rather than a partly
 * filled one. A new field has to go into both directions and into the bit mask that proves
 * completeness.
 */
#include "WindowRecord.h"

#include <algorithm>
#include <charconv>

#include "hdk/Text.h"

namespace hdk::user {
namespace {

std::string escape(std::u16string_view text) { return escapeLine(toUtf8(text)); }

std::optional<std::u16string> unescape(std::string_view text) {
  auto line = unescapeLine(text);
  if (!line) return std::nullopt;
  return fromUtf8(*line);
}

// Takes the whole text or fails: from_chars stops at the first character it cannot use, so "12x"
// fails the end check, and a value beyond 32 bits fails by its error code.
bool number(std::string_view text, uint32_t& value, int base) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool coordinates(std::string_view text, std::array<int32_t, 4>& rect) {
  for (size_t i = 0; i < rect.size(); ++i) {
    // The first three numbers end at a space and the last takes all that remains, so in "0 26 240
    // 294" a doubled space or a fifth number fails the checks below.
    size_t space = i + 1 < rect.size() ? text.find(' ') : text.size();
    if (space == std::string_view::npos) return false;
    std::string_view part = text.substr(0, space);
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), rect[i]);
    if (part.empty() || error != std::errc() || end != part.data() + part.size()) return false;
    text.remove_prefix(std::min(text.size(), space + 1));
  }
  return true;
}

}  // namespace

std::string formatWindowRecord(const WindowRecord& record) {
  // Eight hex digits hold any 32-bit value; the ninth byte is for the zero, which to_chars does
  // not write.
  char style[9], exStyle[9], parent[9];
  *std::to_chars(style, style + 8, record.style, 16).ptr = 0;
  *std::to_chars(exStyle, exStyle + 8, record.exStyle, 16).ptr = 0;
  *std::to_chars(parent, parent + 8, record.parent, 16).ptr = 0;
  return "pid " + std::to_string(record.pid) + "\nthread " + std::to_string(record.thread) + "\nstyle " + style +
         "\nexstyle " + exStyle + "\nparent " + parent + "\nclass " + escape(record.className) +
         "\ntitle " + escape(record.title) + "\nrect " + std::to_string(record.rect[0]) + " " + std::to_string(record.rect[1]) + " " +
         std::to_string(record.rect[2]) + " " + std::to_string(record.rect[3]) + "\nz " + std::to_string(record.z) +
         "\n";
}

std::optional<WindowRecord> parseWindowRecord(std::string_view text) {
  WindowRecord record;
  int seen = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // a record is written whole, ending in a newline
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    size_t space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    std::string_view key = line.substr(0, space), value = line.substr(space + 1);
    bool ok = true;
    if (key == "pid") ok = number(value, record.pid, 10), seen |= 1;
    else if (key == "thread") ok = number(value, record.thread, 10), seen |= 2;
    else if (key == "style") ok = number(value, record.style, 16), seen |= 4;
    else if (key == "exstyle") ok = number(value, record.exStyle, 16), seen |= 256;
    else if (key == "parent") ok = number(value, record.parent, 16), seen |= 8;
    else if (key == "class") {
      auto name = unescape(value);
      ok = name.has_value();
      if (ok) record.className = *name;
      seen |= 16;
    } else if (key == "title") {
      auto title = unescape(value);
      ok = title.has_value();
      if (ok) record.title = *title;
      seen |= 32;
    } else if (key == "rect") {
      ok = coordinates(value, record.rect), seen |= 64;
    } else if (key == "z") {
      ok = number(value, record.z, 10), seen |= 128;
    }
    if (!ok) return std::nullopt;
  }
  // The nine fields set the bits 1 to 256, together 511. Unknown keys set no bit and are passed
  // over; a repeated key overwrites the earlier value.
  if (seen != 511) return std::nullopt;
  return record;
}

}  // namespace hdk::user
