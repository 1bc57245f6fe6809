// The applet's local shapes of the main program's attach history,
// statistics and device settings: every call is a request over the channel,
// and the main program's callbacks reach the registered page object.
#pragma once

#include <cstdint>
#include <string>

#include "win32/types.h"

namespace linkpanel {

// Errors of the applet's own: the request was not delivered or not answered
// in time; the main program's failure whose text came with it.
inline constexpr int32_t kCommunicationError = 8025;
inline constexpr int32_t kRemoteTextError = -1;
inline constexpr UINT kUnknownErrorString = 8026;

struct RemoteResult {
  int32_t function = 0;
  int32_t source = 0;
  int32_t error = 0;

  bool isOk() const { return error == 0; }
  // Empty for success; the main program's text for its failure; else the
  // string with the error's number, or "Unknown error.".
  std::u16string GetErrorMessage() const;
};

// The text that came with the main program's last failure.
void setRemoteErrorText(const WCHAR* text);

struct RemoteAttach {
  std::u16string attachTime;
  std::u16string detachTime;
  std::u16string duration;
  int32_t durationSeconds = 0;
  bool gprs = false;

  const std::u16string& GetAttachTime() const { return attachTime; }
  const std::u16string& GetDetachTime() const { return detachTime; }
  const std::u16string& GetDuration() const { return duration; }
  int32_t GetDurationSeconds() const { return durationSeconds; }
  bool IsGprsSession() const { return gprs; }
};

class RemoteAttachHistory {
 public:
  RemoteAttachHistory();
  virtual ~RemoteAttachHistory();
  int Size();
  int Capacity() { return 0; }
  // The record at `index` (one module-wide record, overwritten by the next
  // call), or null when there is none or no answer.
  const RemoteAttach* Get(int index);
  RemoteResult Reset();

  virtual void OnHistoryUpdated() {}
  virtual void OnAttachUpdated(int) {}
  virtual void OnNewAttach(int) {}
};

class RemoteStatistics {
 public:
  RemoteStatistics();
  virtual ~RemoteStatistics();
  int32_t GetInformation(int item);
  std::u16string GetResetTime();
  RemoteResult Reset();

  virtual void OnStatisticsUpdated() {}
};

class RemoteDeviceSettings {
 public:
  RemoteDeviceSettings();
  virtual ~RemoteDeviceSettings();
  bool IsConnectionInProgress();
  bool IsDataConnectionActive();
  int32_t GetBandMode();
  // Accepted: the outcome follows through OnSettingDone or OnSettingFailed.
  RemoteResult SetBandMode(int32_t mode);
  int32_t GetGprsClass();
  RemoteResult SetGprsClass(int32_t gprsClass);

  virtual void OnSettingDone() {}
  virtual void OnSettingFailed(const RemoteResult&) {}
};

}  // namespace linkpanel
