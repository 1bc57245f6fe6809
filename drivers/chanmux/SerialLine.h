// The parent serial port as the multiplexer uses it. The stream-driver layer
// adapts the real parent port to it; tests put a scripted modem behind it.
#pragma once

#include <cstdint>
#include <span>

namespace chanmux {

class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // The number of octets written (fewer when the line is held), or -1 on failure.
  virtual int write(std::span<const uint8_t> octets) = 0;
  // The octets received so far, at most octets.size(); 0 when none arrived
  // within the line's read time-out; -1 on failure.
  virtual int read(std::span<uint8_t> octets) = 0;
  // What has arrived, without waiting for more; -1 on failure.
  virtual int readReceived(std::span<uint8_t> octets) { return read(octets); }
};

}  // namespace chanmux
