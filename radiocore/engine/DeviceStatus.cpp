#include "DeviceStatus.h"

int getDeviceStatus() { return 0; }
