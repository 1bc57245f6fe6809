/*
 * Turns each chunk of channel bytes into one printable, timed line, then appends it to a file, a
 * bounded in-memory queue or both. The text is built before the mutex is taken; the mutex then
 * covers both outputs and the queue's readers, so lines from different threads never mix.
 */
#include "modem/ModemTrace.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include <unistd.h>

namespace hdk::sim {
namespace {

std::mutex g_mutex;
std::deque<std::string> g_recent;
// Atomic because traceChannel tests it before locking, which keeps disabled tracing cheap.
std::atomic<size_t> g_keep{0};

std::FILE* traceFile() {
  // Set up once, on the first call: later changes to the environment have no effect, and a failed
  // open counts as no file.
  static std::FILE* const file = [] {
    const char* given = std::getenv("HDK_MODEM_TRACE");
    if (!given || !*given) return static_cast<std::FILE*>(nullptr);
    // A whole run of tests side by side leaves one trace for each process.
    std::string path = given;
    if (const size_t at = path.find("%p"); at != std::string::npos) path.replace(at, 2, std::to_string(getpid()));
    return std::fopen(path.c_str(), "a");
  }();
  return file;
}

}  // namespace

void traceChannel(int channel, bool fromHost, std::string_view bytes) {
  std::FILE* const file = traceFile();
  if (!file && g_keep == 0) return;
  // Times count from the first chunk traced, not from process start.
  static const auto start = std::chrono::steady_clock::now();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  std::string text;
  for (const char c : bytes) {
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      // Without the casts, a signed char such as 0xf9 would be negative; this way it prints as
      // \xf9.
      text += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
      text += hex;
    } else {
      text += c;
    }
  }
  // The longest head is 20 + 11 digits and signs plus 6 fixed characters, 37 in all.
  char head[40];
  std::snprintf(head, sizeof head, "%8lld ch%d %s ", static_cast<long long>(ms), channel, fromHost ? "<" : ">");
  std::string line = head + text;
  std::lock_guard lock(g_mutex);
  if (file) {
    std::fprintf(file, "%s\n", line.c_str());
    // Flushed per line so a crash loses nothing already traced.
    std::fflush(file);
  }
  // Read again under the lock, since keepRecentTrace may have changed it meanwhile.
  if (g_keep == 0) return;
  g_recent.push_back(std::move(line));
  while (g_recent.size() > g_keep) g_recent.pop_front();
}

void keepRecentTrace(size_t lines) {
  std::lock_guard lock(g_mutex);
  g_keep = lines;
  while (g_recent.size() > g_keep) g_recent.pop_front();
}

std::vector<std::string> recentTrace() {
  std::lock_guard lock(g_mutex);
  return {g_recent.begin(), g_recent.end()};
}

}  // namespace hdk::sim
