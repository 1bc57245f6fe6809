// What the data statistics need of the device: whether it runs (status 17, or
// 18 during a call) and telling its handlers that a data connection went up or
// down.
//
// Seam: the device object is not in the library yet. A session reported by the
// multiplexer means the device runs, and there are no device handlers to tell.
// The device implementation replaces these bodies.
#pragma once

namespace gprs {

int deviceStatus();
void signalDataConnectionChanged(bool up);

}  // namespace gprs
