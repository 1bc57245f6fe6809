// The library-wide counter of call identifiers. Identifiers start at 1; the
// thread that reads the modem's call list switches allocation off for itself
// so that its temporary calls take 0 and consume nothing.
#pragma once

#include <cstdint>

uint32_t nextCallId();
// Stores the new setting and returns the old one; switching off records the
// calling thread.
bool setCallIdGeneration(bool on);
// Keeps the counter above an identifier read back from storage.
void raiseCallIdCounter(uint32_t loaded);
