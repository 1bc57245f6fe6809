// Posting a network registration status (network 0 GSM, 1 GPRS) to the device
// object on the user-interface thread.
//
// Seam: the receiver window and the device object do not exist yet, so there
// is nobody to post to and the body does nothing. The event classes replace it.
#pragma once

void postNetStatusEvent(int network, int status);
