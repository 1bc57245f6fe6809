#include "DeviceLink.h"

namespace gprs {

int deviceStatus() { return 17; }

void signalDataConnectionChanged(bool) {}

}  // namespace gprs
