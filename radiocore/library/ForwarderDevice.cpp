/*
 * Gives the callback forwarder plain copies of the device's values and passes its requests on. The
 * read functions fetch the device object on each call and fall back to defaults when there is
 * none. Texts are copied into fixed buffers, so a caller holds nothing that the device may
 * replace.
 */
#include "ForwarderDevice.h"

#include "AtCommandsHardwareTest.h"
#include "DeviceImpl.h"

namespace forwarder {
namespace {

// Copies at most 100 characters, which with the closing zero exactly fills the 101-element
// buffers; longer text is cut, and a null source gives an empty text.
void copy(WCHAR* target, const WCHAR* text) {
  size_t i = 0;
  for (; text && text[i] != 0 && i < 100; ++i) target[i] = text[i];
  target[i] = 0;
}

}  // namespace

DeviceSnapshot readDevice() {
  DeviceSnapshot snapshot;
  DeviceImpl* device = DeviceImpl::get();
  if (!device) return snapshot;
  snapshot.signal = device->getRawSignal();
  snapshot.bitErrorRate = device->getBitErrorRate();
  int maximum = device->getMaxBatteryLevel(GSM::Device::cJacket);
  // Multiplying before the integer division keeps the fraction: level 3 of 4 gives 300 / 4 = 75,
  // where 3 / 4 first would give 0. A maximum of 0 is never divided by.
  snapshot.batteryPercent = device->isCharging(GSM::Device::cJacket) ? -1
                            : maximum > 0 ? device->getBatteryLevel(GSM::Device::cJacket) * 100 / maximum
                                          : 0;
  snapshot.gsmState = device->getNetStatus(GSM::Device::cGsm);
  copy(snapshot.networkName, device->getInformation(GSM::Device::cNetworkName));
  copy(snapshot.operatorCode, device->getInformation(GSM::Device::cOperatorNumeric));
  return snapshot;
}

InformationText readInformation(GSM::Device::Information item) {
  InformationText text;
  if (DeviceImpl* device = DeviceImpl::get()) copy(text.text, device->getInformation(item));
  return text;
}

int deviceStatus() { return DeviceImpl::get() ? DeviceImpl::get()->getStatus() : 0; }
int bandMode() { return DeviceImpl::get() ? DeviceImpl::get()->getBandMode() : 0; }
int gprsClass() { return DeviceImpl::get() ? DeviceImpl::get()->getGprsClass() : 0; }

GSM::Result setBandMode(int mode) { return DeviceImpl::get()->setBandMode(mode); }
GSM::Result setGprsClass(int gprsClass) { return DeviceImpl::get()->setGprsClass(gprsClass); }
GSM::Result submitInformationQuery() { return DeviceImpl::get()->updateInformation(); }
GSM::Result submitHardwareTest() { return Command::submit(new AtCommands::HardwareTest); }

}  // namespace forwarder
