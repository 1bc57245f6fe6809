// The handheld's local time as one 64-bit FILETIME count (100 ns units).
#pragma once

#include <cstdint>

uint64_t localTimeNow();
