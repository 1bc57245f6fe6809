// The device object's status (0 to 19), which the driver consults before a
// recovery and on a crash restart.
//
// Seam: the device object does not exist yet; its status is 0 (not started).
// The device implementation replaces this.
#pragma once

int getDeviceStatus();
