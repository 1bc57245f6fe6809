// What the data statistics need of the device: whether it runs (status 17, or
// 18 during a call) and telling its handlers that a data connection went up or
// down.
#pragma once

namespace gprs {

int deviceStatus();
void signalDataConnectionChanged(bool up);

}  // namespace gprs
