// What the network services need from the rest of the library: the device's
// state and its PIN handling, the start-up commands they submit, and the
// module loader. The library's own links answer by default; a test installs
// its own to set the device's state and to see what reaches it.
#pragma once

#include "Result.h"
#include "win32/types.h"

class ServiceLinks {
 public:
  static ServiceLinks& get();
  // Null gives the library's own links back.
  static void install(ServiceLinks* links);

  virtual ~ServiceLinks() = default;

  // The device.
  virtual int getStatus() = 0;
  // The "+CREG" registration state of the GSM network.
  virtual int getGsmRegistration() = 0;
  // One of the device's information texts; null when empty.
  virtual const WCHAR* getInformation(int item) = 0;
  virtual void setStatus(int status) = 0;
  virtual void failDevice(const GSM::Result& failure) = 0;
  virtual void signalFailure(const GSM::Result& failure) = 0;
  virtual bool isPinReentry() = 0;
  virtual void setPinReentry(bool on) = 0;
  // Null when no PIN is cached.
  virtual const WCHAR* getCachedPin() = 0;
  virtual void setCachedPin(const WCHAR* pin) = 0;
  virtual void onBandModeResult(int mode, const GSM::Result& result) = 0;
  virtual void onGprsClassResult(int gprsClass, const GSM::Result& result) = 0;
  virtual void onSmsServiceResult(int service, const GSM::Result& result) = 0;

  // The start-up commands: the information read of one item, and the
  // signal-and-operator query.
  virtual GSM::Result submitInformation(int item) = 0;
  virtual GSM::Result submitSignalAndOperator(bool operatorUpdate) = 0;

  // The module loader.
  virtual bool isServiceAvailable(int service) = 0;
  virtual void executeService(int service) = 0;
  virtual void openOperatorSelection() = 0;

  // Device statuses and registration states the services look at.
  static constexpr int kStatusNoSim = 11;
  static constexpr int kStatusSimInserted = 12;
  static constexpr int kStatusPinRequired = 13;
  static constexpr int kStatusPukRequired = 14;
  static constexpr int kStatusReady = 16;
  static constexpr int kStatusPinReentry = 19;
  static constexpr int kRegisteredHome = 1;
  static constexpr int kSearching = 2;
  static constexpr int kRegisteredRoaming = 5;
  static constexpr int kInformationOperatorCode = 2;
  static constexpr int kInformationImei = 6;
  static constexpr int kPhoneService = 1;

  static bool isRegistered(int registration) {
    return registration == kRegisteredHome || registration == kRegisteredRoaming;
  }
};
