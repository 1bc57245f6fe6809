#include "modem/ModemTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace hdk::sim {

void traceChannel(int channel, bool fromHost, std::string_view bytes) {
  static std::FILE* const file = [] {
    const char* path = std::getenv("HDK_MODEM_TRACE");
    return path && *path ? std::fopen(path, "a") : nullptr;
  }();
  if (!file) return;
  static std::mutex mutex;
  static const auto start = std::chrono::steady_clock::now();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  std::string text;
  for (const char c : bytes) {
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
      text += hex;
    } else {
      text += c;
    }
  }
  std::lock_guard lock(mutex);
  std::fprintf(file, "%8lld ch%d %s %s\n", static_cast<long long>(ms), channel, fromHost ? "<" : ">", text.c_str());
  std::fflush(file);
}

}  // namespace hdk::sim
