#include "DeviceEvents.h"

#include <chrono>
#include <thread>

#include "win32/user.h"

void DeviceEvents::eventStatusChanged() { statuses.push_back(GSM::device.getStatus()); }
void DeviceEvents::eventFailure(const GSM::Result& failure) { failures.push_back(failure); }
void DeviceEvents::eventNetStatusChanged(GSM::Device::Net net) {
  log.push_back("net " + std::to_string(net) + "=" + std::to_string(GSM::device.getNetStatus(net)));
}
void DeviceEvents::eventSignalStrengthChanged() {
  log.push_back("signal " + std::to_string(GSM::device.getSignalStrength()));
}
void DeviceEvents::eventBatteryStatusChanged(GSM::Device::Battery battery) {
  log.push_back("battery " + std::to_string(battery) + "=" + std::to_string(GSM::device.getBatteryLevel(battery)));
}

bool pumpMessagesUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}
