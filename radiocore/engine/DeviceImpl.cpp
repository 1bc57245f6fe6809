#include "DeviceImpl.h"

DeviceImpl* DeviceImpl::get() { return nullptr; }

void DeviceImpl::setStatus(int) {}
void DeviceImpl::failDevice(const GSM::Result&) {}
void DeviceImpl::setNetStatus(int, int) {}
void DeviceImpl::setJacketBattery(int, int) {}
void DeviceImpl::setSignal(int, int) {}
void DeviceImpl::onComPortRequest(bool) {}
