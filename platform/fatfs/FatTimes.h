// The time stamps of a folder entry (bytes 13 to 25): creation time with its
// hundredths, creation date, access date, and last write time and date, in
// the FAT's local date and time fields (two-second steps, years 1980-2107).
#pragma once

#include <cstdint>

#include "win32/types.h"

namespace hdk::fat {

// All three stamps set to `time`.
void encodeTimes(const FILETIME& time, uint8_t* stamps);
void stampWrite(const FILETIME& time, uint8_t* stamps);
// Null members are left as they are.
void setStamps(const FILETIME* created, const FILETIME* accessed, const FILETIME* written, uint8_t* stamps);
void decodeTimes(const uint8_t* stamps, FILETIME& created, FILETIME& accessed, FILETIME& written);

}  // namespace hdk::fat
