// File times: 100 ns units since 1601 (FILETIME) and the host's timespec.
#pragma once

#include <time.h>

#include <cstdint>

#include "win32/types.h"

namespace hdk::files {

uint64_t toTicks(const FILETIME& time);
FILETIME fromTicks(uint64_t ticks);
FILETIME fromTimespec(const timespec& time);
timespec toTimespec(const FILETIME& time);
FILETIME now();

}  // namespace hdk::files
