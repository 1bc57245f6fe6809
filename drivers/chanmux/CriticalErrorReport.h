// The critical-error codes the multiplexer reports to RadioCore through
// IOCTL_COM_CRITICAL_ERROR_QUERY.
//
// Codes are queued, not kept in one slot: a removal followed by "device back",
// or a GPRS start followed by its end, must both reach RadioCore's driver
// thread even when the second comes before the first was collected.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "MuxEnvironment.h"

namespace chanmux {

enum class CriticalErrorCode : uint32_t {
  None = 0,
  StartupNoOk = 1,
  NoAtAnswer = 3,
  ReinitTimeout = 4,
  NotResponding = 5,
  CrashRestart = 6,
  GprsStart = 7,
  GprsEnd = 8,
  GsmDataStart = 9,
  DeviceBack = 10,
  DeviceRemoved = 11,
};

class CriticalErrorReport {
 public:
  // Beyond this many unread codes the oldest is dropped: a reader that never
  // comes must not make the queue grow without end.
  static constexpr size_t kMaxPending = 32;

  explicit CriticalErrorReport(MuxEnvironment& environment);

  void post(CriticalErrorCode code);
  // The multiplexer is up again: earlier, unread codes are stale.
  void clear();
  // Releases a waiting query with code 0; codes not yet read are dropped, as
  // the caller is giving up on them.
  void cancel();
  // The oldest unread code, waiting for one up to the time-out.
  std::optional<CriticalErrorCode> query(uint32_t timeoutMs);
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::deque<CriticalErrorCode> codes_;
  std::unique_ptr<MuxSignal> available_;  // manual: set while codes_ is not empty
};

}  // namespace chanmux
