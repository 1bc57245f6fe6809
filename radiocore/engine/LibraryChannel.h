// The channels the library's driver talks through: the multiplexer driver's
// "HDX2:" for commands and, for the unsolicited reader, "HDX1:". A program may
// install its own before the device starts (the tests install channels on the
// simulated modem); null gives the library's own back.
#pragma once

#include "AtPort.h"

// The library's own: a serial channel on "HDX2:".
AtPort& getLibraryChannel();
// Null: the unsolicited reader opens its own serial channel on "HDX1:".
AtPort* getUnsolicitedChannel();
void setLibraryChannels(AtPort* commands, AtPort* unsolicited);
