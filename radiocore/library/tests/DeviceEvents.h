// What the device's handlers hear, and the user-interface loop of a test
// whose thread started the library.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Device.h"

// What the device's handlers hear, in order.
class DeviceEvents : public GSM::DeviceEventHandler {
 public:
  void eventStatusChanged() override;
  void eventFailure(const GSM::Result& failure) override;
  void eventNetStatusChanged(GSM::Device::Net net) override;
  void eventSignalStrengthChanged() override;
  void eventBatteryStatusChanged(GSM::Device::Battery battery) override;

  std::vector<int> statuses;
  std::vector<GSM::Result> failures;
  std::vector<std::string> log;
};

// Runs the receiver window's messages until the condition holds (false after 20 s).
bool pumpMessagesUntil(const std::function<bool()>& done);
