/*
 * Carries two battery numbers to the device when dispatched, then frees itself.
 */
#include "BatteryEvent.h"

#include "DeviceImpl.h"

BatteryEvent::BatteryEvent(int first, int second) : first_(first), second_(second) {}

void BatteryEvent::dispatch() {
  if (DeviceImpl* device = DeviceImpl::get()) device->setJacketBattery(first_, second_);
  delete this;
}
