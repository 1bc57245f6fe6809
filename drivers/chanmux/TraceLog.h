// Where the driver's diagnostic trace goes. The file behind it ("\My
// Documents\DbgLog.txt", written by the "LogMUX" mask) is attached by the
// driver; the protocol core only formats its messages.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace chanmux {

// Bits of the trace mask.
inline constexpr uint32_t kTraceInformation = 0x10000000;  // entries, exits, information
inline constexpr uint32_t kTraceErrors = 0x00000008;
inline constexpr uint32_t kTraceReadDump = 0x00000004;   // every frame read from the parent port, secrets masked
inline constexpr uint32_t kTraceComData = 0x00000002;
inline constexpr uint32_t kTraceHdxData = 0x00000001;

class TraceLog {
 public:
  virtual ~TraceLog() = default;
  virtual uint32_t mask() const = 0;
  virtual void writeLine(std::string_view text) = 0;
  virtual void hexDump(std::span<const uint8_t> octets) = 0;

  // printf-style; nothing is formatted when the mask does not ask for it.
  void information(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void error(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// The trace when the mask is 0.
class SilentTraceLog final : public TraceLog {
 public:
  uint32_t mask() const override { return 0; }
  void writeLine(std::string_view) override {}
  void hexDump(std::span<const uint8_t>) override {}
};

}  // namespace chanmux
