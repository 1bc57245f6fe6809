#include "DeviceStatusEvent.h"

void postDeviceStatusEvent(int, const GSM::Result&) {}
