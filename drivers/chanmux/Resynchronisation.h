// Brings the multiplexer in line with the modem after a card insertion or a
// resume: is the modem still framing, back in command mode, restarted after a
// firmware crash, or silent? The outcome is in the head's flags and the
// critical-error report.
#pragma once

#include <cstdint>

#include "MPXHead.h"
#include "MuxEnvironment.h"
#include "ResyncPort.h"
#include "SerialLine.h"
#include "TraceLog.h"

namespace chanmux {

class Resynchronisation {
 public:
  static constexpr uint8_t kCrashMarker = 0xAA;
  static constexpr uint8_t kRingIndicator = 0x40;  // MSR RI
  static constexpr uint32_t kInsertionWaitMs = 20000;
  static constexpr int kReopenAttempts = 3;

  // `insertion` is the monitored-insertion event the card layer sets.
  Resynchronisation(MPXHead& head, SerialLine& line, ResyncPort& port, MuxSignal& insertion,
                    MuxEnvironment& environment, TraceLog& trace);

  void ParentPortMonitor();

 private:
  bool reopen();
  void crashRestart(const char* what);
  size_t readAnswer(std::span<uint8_t> buffer, bool (*whole)(std::span<const uint8_t>));
  void takeAnswer(std::span<const uint8_t> answer);
  // Delivers the text of a ring frame whose head is missing from `answer`;
  // returns the octets left for the decoder.
  std::span<const uint8_t> takeCutRing(std::span<const uint8_t> answer);

  MPXHead& head_;
  SerialLine& line_;
  ResyncPort& port_;
  MuxSignal& insertion_;
  MuxEnvironment& environment_;
  TraceLog& trace_;
  // The crash marker read and reported, until it is seen clear again.
  bool crashReported_ = false;
};

}  // namespace chanmux
