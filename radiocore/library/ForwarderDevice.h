// What the callback forwarder reads of the device and asks of it, for the
// channel's clients. Reads copy the values out: readDevice and readInformation
// run on the user-interface thread, where the device replaces its texts.
#pragma once

#include "Device.h"
#include "Result.h"
#include "win32/types.h"

namespace forwarder {

struct DeviceSnapshot {
  int32_t signal = 0;  // the last "+CSQ:" values
  int32_t bitErrorRate = 0;
  int32_t batteryPercent = 0;  // -1 while the jacket charges
  int32_t gsmState = 0;
  WCHAR networkName[101] = {};   // information item 0
  WCHAR operatorCode[101] = {};  // information item 2
};

struct InformationText {
  WCHAR text[101] = {};
};

DeviceSnapshot readDevice();
InformationText readInformation(GSM::Device::Information item);
int deviceStatus();
int bandMode();
int gprsClass();
GSM::Result setBandMode(int mode);
GSM::Result setGprsClass(int gprsClass);
// The information command for all items; its texts come back as events.
GSM::Result submitInformationQuery();
GSM::Result submitHardwareTest();

}  // namespace forwarder
