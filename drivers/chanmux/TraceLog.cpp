#include "TraceLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace chanmux {
namespace {

// The longest line the trace file takes.
constexpr size_t kMaxLine = 513;

void writeFormatted(TraceLog& log, const char* format, va_list args) {
  char line[kMaxLine + 1];
  const int n = std::vsnprintf(line, sizeof line, format, args);
  if (n > 0) log.writeLine(std::string_view(line, std::min<size_t>(static_cast<size_t>(n), kMaxLine)));
}

}  // namespace

void TraceLog::information(const char* format, ...) {
  if (!(mask() & kTraceInformation)) return;
  va_list args;
  va_start(args, format);
  writeFormatted(*this, format, args);
  va_end(args);
}

void TraceLog::error(const char* format, ...) {
  if (!(mask() & (kTraceInformation | kTraceErrors))) return;
  va_list args;
  va_start(args, format);
  writeFormatted(*this, format, args);
  va_end(args);
}

}  // namespace chanmux
