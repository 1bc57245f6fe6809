/*
 * Answers the device object's current status code without its callers needing DeviceImpl.
 */
#include "DeviceStatus.h"

#include "DeviceImpl.h"

int getDeviceStatus() { return DeviceImpl::get()->getStatus(); }
