/*
 * Carries a status or a failure to the device object once the event is dispatched, then deletes
 * itself.
 */
#include "DeviceStatusEvent.h"

#include "DeviceImpl.h"

void DeviceStatusEvent::dispatch() {
  if (DeviceImpl* device = DeviceImpl::get()) {
    if (status_ != 0) {
      device->setStatus(status_);
    } else {
      device->failDevice(failure_);
    }
  }
  // The event owns itself, so it goes even when there is no device.
  delete this;
}

void postDeviceStatusEvent(int status, const GSM::Result& failure) {
  Event::post(new DeviceStatusEvent(status, failure));
}
