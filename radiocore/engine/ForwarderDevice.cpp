#include "ForwarderDevice.h"

#include "ResultCodes.h"

namespace forwarder {
namespace {

GSM::Result noDevice() { return GSM::Result(0, ResultCodes::kInvalidStatus, GSM::Result::cStringId); }

}  // namespace

DeviceSnapshot readDevice() { return {}; }
int deviceStatus() { return 0; }
int bandMode() { return 0; }
int gprsClass() { return 0; }
GSM::Result setBandMode(int) { return noDevice(); }
GSM::Result setGprsClass(int) { return noDevice(); }
GSM::Result submitInformationQuery() { return noDevice(); }
GSM::Result submitHardwareTest() { return noDevice(); }

}  // namespace forwarder
