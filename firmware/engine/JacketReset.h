// The jacket's reset: the sequence 0x55, 0xAB, 0xAA written to the modem's
// reset register at offset 0x406 of the PC Card attribute memory, through a
// 2 KB window mapped once and kept.
#pragma once

#include "win32/types.h"

// The three bytes one after the other, without pauses.
BOOL ResetJacket();
// The same after 256 ms, with 10, 10 and 5 ms after the bytes, each pause
// a busy wait on the tick count.
BOOL ResetJacketPaced();
