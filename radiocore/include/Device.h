// The modem as the rest of the system sees it: its status from power-up to
// running, its network registration, signal, batteries, settings and
// information texts. One object, GSM::device; its changes reach every
// GSM::DeviceEventHandler on the user-interface thread.
#pragma once

#include "Result.h"
#include "win32/types.h"

namespace GSM {

class Device {
 public:
  enum Battery { cHandheld = 0, cJacket = 1 };
  enum Net { cGsm = 0, cGprs = 1 };
  enum Information {
    cNetworkName = 0,
    cOperatorShortName = 1,
    cOperatorNumeric = 2,
    cFirmwareRevision = 5,
    cSerialNumber = 6,
    cSubscriberIdentity = 7,
    cFirmwareVersion = 8,
    cHardwareVersion = 10,
    cOwnNumber = 11,
    cAllInformation = 12,
  };
  static constexpr int kInformationCount = 12;

  virtual int getSignalStrength() = 0;
  virtual int getMaxSignalStrength() = 0;
  virtual int getBatteryLevel(Battery battery) = 0;
  virtual int getMaxBatteryLevel(Battery battery) = 0;
  virtual bool isCharging(Battery battery) = 0;
  virtual bool isGprsConnectionActive() = 0;
  virtual bool isDataSessionActive() = 0;
  virtual int getNetStatus(Net net) = 0;
  virtual int getStatus() = 0;
  virtual int getBandMode() = 0;
  virtual Result setBandMode(int mode) = 0;
  virtual int getGprsClass() = 0;
  virtual Result setGprsClass(int gprsClass) = 0;
  virtual int getSmsService() = 0;
  virtual Result setSmsService(int service) = 0;
  virtual Result requestClnmi(int on) = 0;
  virtual const WCHAR* getInformation(Information item) = 0;
  virtual Result updateInformation() = 0;
  virtual Result enterPin(const WCHAR* pin) = 0;
  virtual Result enterPuk(const WCHAR* puk, const WCHAR* newPin) = 0;
  virtual Result clearState() = 0;
  virtual void debugOutput(const WCHAR* text) = 0;

 protected:
  Device() = default;
  ~Device() = default;
};

extern Device& device;

// Registered with the device while it exists; a copy is not registered.
class DeviceEventHandler {
 public:
  DeviceEventHandler();
  DeviceEventHandler(const DeviceEventHandler&) {}
  DeviceEventHandler& operator=(const DeviceEventHandler&) { return *this; }
  virtual ~DeviceEventHandler();

  virtual void eventSignalStrengthChanged() {}
  virtual void eventBatteryStatusChanged(Device::Battery) {}
  virtual void eventStatusChanged() {}
  virtual void eventNetStatusChanged(Device::Net) {}
  virtual void eventInformationUpdated(Device::Information) {}
  virtual void eventFailure(const Result&) {}
  virtual void eventDataConnectionChanged(bool) {}
  virtual void eventBandModeChanged() {}
  virtual void eventBandModeFailure(const Result&) {}
  virtual void eventGprsClassChanged() {}
  virtual void eventGprsClassFailure(const Result&) {}
  virtual void eventSmsServiceChanged() {}
  virtual void eventSmsServiceFailure(const Result&) {}

 private:
  bool registered_ = false;
};

}  // namespace GSM
