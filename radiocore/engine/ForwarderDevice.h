// What the callback forwarder reads of the device and asks of it, for the
// channel's clients. The values are copied out: the forwarder's thread never
// reads the device's own texts, which the user-interface thread replaces.
//
// Seam: the device object is not in the library yet, so there is no device to
// read (zeros and empty texts, status 0) and nothing to submit (each
// submission answers that the device is not there). The device implementation
// replaces these bodies and calls the forwarder's senders from its events.
#pragma once

#include "Result.h"
#include "win32/types.h"

namespace forwarder {

struct DeviceSnapshot {
  int32_t signal = 0;         // the last "+CSQ:" values
  int32_t bitErrorRate = 0;
  int32_t batteryPercent = 0;  // -1 while the jacket charges
  int32_t gsmState = 0;
  WCHAR networkName[101] = {};   // information item 0
  WCHAR operatorCode[101] = {};  // information item 2
};

DeviceSnapshot readDevice();
int deviceStatus();
int bandMode();
int gprsClass();
GSM::Result setBandMode(int mode);
GSM::Result setGprsClass(int gprsClass);
// The information command for all items; its texts come back as events.
GSM::Result submitInformationQuery();
GSM::Result submitHardwareTest();

}  // namespace forwarder
