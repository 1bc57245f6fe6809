// Posting a device status to the device object on the user-interface thread.
//
// Seam: the receiver window and the device object do not exist yet, so there
// is nobody to post to and the body does nothing. The event classes replace it.
#pragma once

#include "Result.h"

// A status code, or 0 with the failure `failure`.
void postDeviceStatusEvent(int status, const GSM::Result& failure);
