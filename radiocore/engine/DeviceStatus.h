// The device object's status (0 to 19), which the driver consults before a
// recovery and on a crash restart. Any thread.
#pragma once

int getDeviceStatus();
