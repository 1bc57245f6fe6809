// The server end of the cross-process channel in the modem-owning process. Its
// thread answers the requests of the connection settings applet and the
// diagnostics program; as a handler of the attach history and the statistics
// (and, through its senders, of the device) it turns the library's events into
// callbacks 1024 to 1035 for them.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "AttachHistory.h"
#include "Device.h"
#include "ForwarderDevice.h"
#include "IpcServer.h"
#include "Result.h"
#include "Statistics.h"
#include "Thread.h"
#include "win32/types.h"

class CallbackForwarder : public Thread,
                          public IpcServer,
                          public GSM::DeviceEventHandler,
                          public GSM::AttachHistory,
                          public GSM::Statistics {
 public:
  CallbackForwarder();
  ~CallbackForwarder() override;

  // Null while there is none.
  static CallbackForwarder* get();
  // The library's start builds and starts the one forwarder; its end sends
  // callback 1024, stops and deletes it. GSM::initLibrary and
  // GSM::exitLibrary call these.
  static GSM::Result create();
  static void destroy();

  // Starts the thread when the channel is usable (else nothing, OK).
  GSM::Result startForwarding();
  void stopForwarding();
  bool isChannelUsable() const { return channelUsable_; }

  void run() override;
  bool stop() override;

  // The senders of the device's events (callbacks 1025 to 1028, 1034, 1035)
  // and of the hardware test's steps (1029).
  void sendInformation(int item, const WCHAR* text);
  void sendSignal();
  void sendBattery();
  void sendNetwork();
  void sendHardwareTestStep(int step, const WCHAR* errorText, const int32_t values[3]);
  void sendSettingResult(const GSM::Result& result);
  void sendClosing();

  // The device's events, on the user-interface thread.
  void eventSignalStrengthChanged() override;
  void eventBatteryStatusChanged(GSM::Device::Battery battery) override;
  void eventStatusChanged() override {}
  void eventNetStatusChanged(GSM::Device::Net net) override;
  void eventInformationUpdated(GSM::Device::Information item) override;

  // The attach history's and the statistics' events.
  void eventHistoryUpdated() override;
  void eventAttachUpdated(int position) override;
  void eventNewAttach(int position) override;
  void eventStatisticsUpdated() override;

 protected:
  int32_t onRequest(IpcMessage& message) override;

 private:
  int32_t deviceSnapshot(IpcMessage& message);
  int32_t hardwareTest(IpcMessage& message);
  int32_t attachHistory(IpcMessage& message);
  int32_t statistics(IpcMessage& message);
  int32_t deviceSettings(IpcMessage& message);
  // Whether the request being handled comes from the connection settings
  // applet: its process owns the applet's mutex.
  bool isFromApplet() const;
  void send(int32_t code, DWORD timeoutMs, const std::function<void(IpcMessage&)>& write);

  // The device's values as the user-interface thread last read them: the
  // forwarder's thread reads this copy, never the device's own texts, which
  // that thread replaces.
  forwarder::DeviceSnapshot snapshot();
  void refreshSnapshot();

  bool channelUsable_;
  std::mutex snapshotGuard_;
  forwarder::DeviceSnapshot snapshot_;
};
