/*
 * Passes a port open or close request to the device object, then deletes itself.
 */
#include "PortOpenEvent.h"

#include "DeviceImpl.h"

PortOpenEvent::PortOpenEvent(bool open) : open_(open) {}

void PortOpenEvent::dispatch() {
  if (DeviceImpl* device = DeviceImpl::get()) device->onComPortRequest(open_);
  delete this;
}
