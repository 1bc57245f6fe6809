// Reading what the modem answered when the driver probes it with four flags
// or "AT\r" (at start-up and after a re-insertion or resume): still framing,
// back in command mode, restarted after a crash, or something else.
#pragma once

#include <cstdint>
#include <span>

namespace chanmux {

class SerialLine;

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

// A whole answer to "AT": a final result line with its CR LF ends it, or
// the crash-restart announcement replaces it.
bool isWholeAtAnswer(std::span<const uint8_t> octets);

// An answer to the flags that cannot go on: its last octets neither are a
// flag nor begin the crash-restart announcement, whose rest may be to come.
bool isWholeFlagsAnswer(std::span<const uint8_t> octets);

// Reads a probe's answer, which a busy line may deliver in pieces: reads go
// on until `whole` accepts what came so far, a read brings nothing (the
// line's time-out passed in silence), a read fails, or the buffer is full.
// Returns the octets gathered, or -1 when the first read failed.
int readProbeAnswer(SerialLine& line, std::span<uint8_t> buffer, bool (*whole)(std::span<const uint8_t>));

}  // namespace chanmux
