// The trace log as written into "\My Documents\DbgLog.txt": one line per
// message with the time since load and the thread, hex dumps of what was
// read from the line, and the virtual ports' data written raw.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string_view>

#include "TraceLog.h"
#include "win32/types.h"

namespace chanmux {

// The open trace file: octets are appended at its end and flushed.
class TraceOutput {
 public:
  virtual ~TraceOutput() = default;
  virtual void append(std::span<const uint8_t> octets) = 0;
};

class TraceFile final : public TraceLog {
 public:
  struct Clock {
    std::function<uint32_t()> tickCount;
    std::function<uint32_t()> threadId;
  };

  // `loadTime` is the tick count taken when the driver was loaded.
  TraceFile(TraceOutput& output, uint32_t mask, Clock clock, uint32_t loadTime);

  uint32_t mask() const override { return mask_; }
  // Flashing turns the trace off for good, a power-down for its duration.
  void setMask(uint32_t mask) { mask_ = mask; }

  // The first line of a session; later lines count from the system tick.
  void writeHeader(const SYSTEMTIME& localTime);
  void writeLine(std::string_view text) override;
  void hexDump(std::span<const uint8_t> octets) override;
  // Data of the virtual ports as it passed; secrets masked by the caller.
  void raw(std::span<const uint8_t> octets);
  // A port call as one record: its entry line, the data it passed (raw) and
  // its exit line, with no other thread's line between them.
  void call(std::string_view entry, std::span<const uint8_t> octets, std::string_view exit);

 private:
  void append(std::string_view text);
  void appendLine(std::string_view text);  // under mutex_

  TraceOutput& output_;
  std::atomic<uint32_t> mask_;
  Clock clock_;
  uint32_t loadTime_;
  std::mutex mutex_;  // lines of different threads never mix
};

}  // namespace chanmux
