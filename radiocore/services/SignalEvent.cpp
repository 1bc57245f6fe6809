#include "SignalEvent.h"

#include "DeviceImpl.h"

SignalEvent::SignalEvent(int first, int second) : first_(first), second_(second) {}

void SignalEvent::dispatch() {
  if (DeviceImpl* device = DeviceImpl::get()) device->setSignal(first_, second_);
  delete this;
}
