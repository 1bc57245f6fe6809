#include "DeviceLink.h"

#include "DeviceImpl.h"

namespace gprs {

int deviceStatus() { return DeviceImpl::get() ? DeviceImpl::get()->getStatus() : 0; }

void signalDataConnectionChanged(bool up) {
  if (DeviceImpl* device = DeviceImpl::get()) device->signalDataConnectionChanged(up);
}

}  // namespace gprs
