// The AT channel the library's driver talks through: the multiplexer driver's
// "HDX2:". A program may install its own channel before the device starts
// (the tests install one on the simulated modem); null goes back to the
// library's own.
//
// Seam: the serial channel over the multiplexer's ports does not exist yet, so
// the library's own channel cannot be opened: its open fails with
// "The device is not responding". The serial channel replaces it.
#pragma once

#include "AtPort.h"

AtPort& getLibraryChannel();
// Asks the multiplexer driver whether a GPRS connection is active; false when
// the question cannot be asked. Seam: false, as the channel cannot ask yet.
bool queryGprsConnectionActive();
void setLibraryChannel(AtPort* channel);
