// The one object behind GSM::device: the modem's life cycle as the library
// sees it (jacket power, the driver, restarts, the SIM and PIN checks, the
// configuration once the SIM is ready) and the cache of what the modem reports
// about itself. Every operation runs on the user-interface thread: other
// threads post events that call it there.
#pragma once

#include <atomic>
#include <memory>

#include "Device.h"
#include "PointerArray.h"
#include "Procedure.h"
#include "StringBuffer.h"
#include "TimerRequest.h"

class Driver;

class DeviceImpl : public GSM::Device {
 public:
  // Statuses (0 to 19).
  enum Status {
    cOutOfOrder = 0,
    cNotResponding = 1,
    cPoweringDown = 2,
    cPoweredUp = 3,
    cChannelFailed = 4,
    cJacketBack = 5,
    cPoweringUp = 6,
    cNotRegistered = 7,
    cSuspending = 8,
    cBackInService = 9,
    cWokenWithoutModem = 10,
    cNoSim = 11,
    cSimInserted = 12,
    cPinWanted = 13,
    cPukWanted = 14,
    cPinChecking = 15,
    cReady = 16,
    cRunning = 17,
    cCallInProgress = 18,
    cPinResending = 19,
  };
  // SIM states.
  enum SimState { cSimNotReady = 0, cSimReady = 1, cSimMissing = 2, cSimUnknown = 3, cSimArrived = 4, cSimLost = 5 };
  // GSM::ServiceId 13: no service waits for the device.
  static constexpr int kNoService = 13;

  DeviceImpl();
  DeviceImpl(const DeviceImpl&) = delete;
  DeviceImpl& operator=(const DeviceImpl&) = delete;
  ~DeviceImpl();

  // The library's one device; null only before the library is loaded.
  static DeviceImpl* get();

  // GSM::Device.
  int getSignalStrength() override { return smoothedSignal_; }
  // The last "+CSQ:" values as the modem gave them.
  int getRawSignal() const { return rawSignal_; }
  int getBitErrorRate() const { return bitErrorRate_; }
  int getMaxSignalStrength() override { return 31; }
  int getBatteryLevel(Battery battery) override;
  int getMaxBatteryLevel(Battery) override { return 100; }
  bool isCharging(Battery battery) override;
  bool isGprsConnectionActive() override;
  bool isDataSessionActive() override;
  int getNetStatus(Net net) override { return net == cGprs ? gprsRegistration_ : gsmRegistration_; }
  int getStatus() override { return status_; }
  int getBandMode() override { return bandMode_; }
  GSM::Result setBandMode(int mode) override;
  int getGprsClass() override { return gprsClass_; }
  GSM::Result setGprsClass(int gprsClass) override;
  int getSmsService() override { return smsService_; }
  GSM::Result setSmsService(int service) override;
  GSM::Result requestClnmi(int on) override;
  const WCHAR* getInformation(Information item) override;
  GSM::Result updateInformation() override;
  GSM::Result enterPin(const WCHAR* pin) override;
  GSM::Result enterPuk(const WCHAR* puk, const WCHAR* newPin) override;
  GSM::Result clearState() override;
  void debugOutput(const WCHAR*) override {}

  // The handler list (GSM::DeviceEventHandler registers itself).
  bool addHandler(GSM::DeviceEventHandler* handler);
  void removeHandler(GSM::DeviceEventHandler* handler);

  void setStatus(int status);
  void failDevice(const GSM::Result& failure);
  void setNetStatus(int net, int stat);
  void setSignal(int rssi, int ber);
  void setJacketBattery(int level, int status);
  void setInformation(int item, const WCHAR* text);
  void onSimReadiness(int sim, int phoneBook, int sms);
  void onSimIdentity(const WCHAR* imsi);
  void markRunning();
  // The configuration did not go through. One that met a silent modem (or
  // was flushed by a recovery) runs once more while the device is still
  // ready; otherwise the device is not running.
  void onConfigurationFailed(const GSM::Result& failure);
  void onBandModeResult(int mode, const GSM::Result& result);
  void onGprsClassResult(int gprsClass, const GSM::Result& result);
  void onSmsServiceResult(int service, const GSM::Result& result);
  void signalFailure(const GSM::Result& failure);
  // Any thread: the handlers hear it on the user-interface thread.
  void signalDataConnectionChanged(bool active);
  void setCallInProgress(bool active);
  bool deferService(int serviceId);
  // The service the program was started with; it opens again when the SIM
  // is unlocked after the modules were closed (a modem crash, a SIM taken
  // out, the handheld switched off), as it did after the first PIN.
  void setStartService(int serviceId) { startService_ = serviceId; }
  void onComPortRequest(bool open);
  void setPinReentry(bool on) { pinReentry_ = on; }
  bool isPinReentry() const { return pinReentry_; }
  // The PIN the SIM accepted last; the old one is wiped from memory.
  void setCachedPin(const WCHAR* pin);
  const WCHAR* getCachedPin() const { return cachedPin_.getText(); }
  int getSimState() const { return simState_; }
  void shutdown();

  // The power-status timer's and the SIM-readiness timer's procedures.
  void refreshPowerStatus();
  void querySimReadiness();

  // User-interface thread only: the handlers hear of a data session.
  void reportDataConnectionChanged(bool active);

 private:
  class Call : public Procedure {
   public:
    Call(DeviceImpl& device, void (DeviceImpl::*operation)()) : device_(device), operation_(operation) {}
    void call() override { (device_.*operation_)(); }

   private:
    DeviceImpl& device_;
    void (DeviceImpl::*operation_)();
  };

  template <typename Event>
  void tell(Event event);
  void reportStatus();
  void holdAndReportOutOfOrder();
  void powerUp();
  void reset(bool withServices);
  void closeModules();
  void stopDriver();
  void restoreIdleTimeouts();
  void afterPowerDownPause();
  void afterRestartPause();
  void submitConfiguration();
  void grantPendingPort(bool grant);

  PointerArray<GSM::DeviceEventHandler> handlers_;
  std::atomic<int> status_{cOutOfOrder};
  int gsmRegistration_ = 0;
  int gprsRegistration_ = 0;
  int simState_ = cSimUnknown;
  // Set on the user-interface thread, read also by the callback forwarder's
  // thread for the connection settings applet.
  std::atomic<int> bandMode_{0};
  std::atomic<int> gprsClass_{0};
  int smsService_ = -1;
  int handheldBattery_ = 0;
  int jacketBattery_ = 0;
  bool handheldCharging_ = false;
  int jacketBatteryStatus_ = 0;
  int smoothedSignal_ = 0;
  int rawSignal_ = 0;
  int bitErrorRate_ = 0;
  StringBuffer information_[kInformationCount];
  Call powerStatusProcedure_{*this, &DeviceImpl::refreshPowerStatus};
  Call simReadinessProcedure_{*this, &DeviceImpl::querySimReadiness};
  Call powerDownProcedure_{*this, &DeviceImpl::afterPowerDownPause};
  Call restartProcedure_{*this, &DeviceImpl::afterRestartPause};
  TimerRequest powerStatusTimer_{powerStatusProcedure_};
  TimerRequest simReadinessTimer_{simReadinessProcedure_};
  // The pauses of a modem's power-down, waited out on timers rather than on
  // the user-interface thread.
  TimerRequest powerDownTimer_{powerDownProcedure_};
  TimerRequest restartTimer_{restartProcedure_};
  bool configured_ = false;
  // The configuration of this ready status has been submitted again.
  bool configurationRepeated_ = false;
  int pendingService_ = kNoService;
  int startService_ = kNoService;
  StringBuffer imsi_;
  StringBuffer cachedPin_;
  bool pinReentry_ = false;
  bool jacketBatterySeen_ = false;
  bool idleTimeoutsSaved_ = false;
  DWORD batteryIdleTimeout_ = 60;
  DWORD externalIdleTimeout_ = 60;
  bool hold_ = false;
  std::unique_ptr<Driver> driver_;
};
