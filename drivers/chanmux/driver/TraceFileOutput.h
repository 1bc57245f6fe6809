// "\My Documents\DbgLog.txt" through the platform's file API, opened once per
// driver start and appended to.
#pragma once

#include "TraceFile.h"
#include "win32/types.h"

namespace chanmux {

class TraceFileOutput final : public TraceOutput {
 public:
  TraceFileOutput();
  ~TraceFileOutput() override;
  TraceFileOutput(const TraceFileOutput&) = delete;
  TraceFileOutput& operator=(const TraceFileOutput&) = delete;

  bool isOpen() const;
  void append(std::span<const uint8_t> octets) override;

 private:
  HANDLE file_;
};

}  // namespace chanmux
