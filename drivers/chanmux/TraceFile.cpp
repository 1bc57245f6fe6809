#include "TraceFile.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace chanmux {

TraceFile::TraceFile(TraceOutput& output, uint32_t mask, Clock clock, uint32_t loadTime)
    : output_(output), mask_(mask), clock_(std::move(clock)), loadTime_(loadTime) {}

void TraceFile::append(std::string_view text) {
  output_.append(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void TraceFile::writeHeader(const SYSTEMTIME& t) {
  char line[200];
  const int n = std::snprintf(line, sizeof line,
                              "****+MPX_Init: time: %4.4d-%2.2d-%2.2d  %2.2d:%2.2d:%2.2d\t\tLoaded at (COM_Init): %u ms real tick:%u\r\n",
                              t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, loadTime_, 0u);
  std::lock_guard lock(mutex_);
  append(std::string_view(line, static_cast<size_t>(std::max(n, 0))));
  loadTime_ = 0;
}

void TraceFile::writeLine(std::string_view text) {
  std::lock_guard lock(mutex_);
  appendLine(text);
}

void TraceFile::appendLine(std::string_view text) {
  // A single character is a piece of a modem answer traced octet by octet.
  if (text.size() <= 1) {
    append(text);
    return;
  }
  char prefix[32];
  const int n = std::snprintf(prefix, sizeof prefix, "%d[%08x] ", static_cast<int32_t>(clock_.tickCount() - loadTime_),
                              clock_.threadId());
  append(std::string_view(prefix, static_cast<size_t>(std::max(n, 0))));
  append(text);
  append("\r\n");
}

void TraceFile::call(std::string_view entry, std::span<const uint8_t> octets, std::string_view exit) {
  std::lock_guard lock(mutex_);
  appendLine(entry);
  if (!octets.empty()) output_.append(octets);
  appendLine(exit);
}

void TraceFile::hexDump(std::span<const uint8_t> octets) {
  std::lock_guard lock(mutex_);
  for (size_t offset = 0; offset < octets.size(); offset += 16) {
    const auto row = octets.subspan(offset, std::min<size_t>(16, octets.size() - offset));
    std::string hex;
    std::string characters;
    char cell[8];
    std::snprintf(cell, sizeof cell, "%.4X: ", static_cast<unsigned>(offset));
    hex += cell;
    for (uint8_t o : row) {
      std::snprintf(cell, sizeof cell, "%.02X ", o);
      hex += cell;
      characters += (o < 0x20 || o > 0x7A) ? '.' : static_cast<char>(o);
    }
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%-56s%s\r\n", hex.c_str(), characters.c_str());
    append(std::string_view(line, static_cast<size_t>(std::max(n, 0))));
  }
}

void TraceFile::raw(std::span<const uint8_t> octets) {
  std::lock_guard lock(mutex_);
  output_.append(octets);
}

}  // namespace chanmux
