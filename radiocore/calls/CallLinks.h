// What the call services need from the rest of the library: the device's
// state, the module loader and the Voice module's incoming-call window. The
// library's own links answer by default; a test installs its own to set the
// device's state and to see what reaches it.
#pragma once

#include <cstdint>

class CallLinks {
 public:
  static CallLinks& get();
  // Null gives the library's own links back.
  static void install(CallLinks* links);

  virtual ~CallLinks() = default;

  // The "+CREG" registration state of the GSM network.
  virtual int getGsmRegistration() = 0;
  virtual int getDeviceStatus() = 0;
  // Whether any call is in the call table.
  virtual void setCallInProgress(bool inProgress) = 0;
  virtual bool isServiceAvailable(int service) = 0;
  virtual void executeService(int service) = 0;
  // The Voice module's incoming-call window for that call.
  virtual void openCallNotification(uint32_t callId) = 0;

  static constexpr int kSearching = 2;
  static constexpr int kRegisteredRoaming = 5;
  static constexpr int kStatusReady = 17;
  static constexpr int kStatusCallInProgress = 18;
  static constexpr int kPhoneService = 1;
};
