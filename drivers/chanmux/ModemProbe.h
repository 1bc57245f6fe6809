// Reading what the modem answered when the driver probes it with four flags
// or "AT\r" (at start-up and after a re-insertion or resume): still framing,
// back in command mode, restarted after a crash, or something else.
#pragma once

#include <cstdint>
#include <span>

namespace chanmux {

enum class ProbeAnswer : uint8_t {
  Silent,       // nothing came back
  Multiplexer,  // a flag: the modem still frames its output
  CommandMode,  // a final result to "AT" ("OK", or "ERROR": also a command-mode answer)
  Unrecognised,
};

// Scans from the last octet backwards, so the newest sign counts: a flag
// means multiplexer mode; a whole "OK" or "ERROR" line means command mode.
// A stray 'O' in noise is not an answer.
ProbeAnswer classifyProbeAnswer(std::span<const uint8_t> answer);

// The modem's firmware restart announcement (its crash-restart frame without
// the flags) anywhere in what was read.
bool containsCrashRestart(std::span<const uint8_t> octets);

}  // namespace chanmux
