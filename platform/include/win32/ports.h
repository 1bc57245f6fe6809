// Port I/O as drivers on the handheld use it: a register's address is the
// mapped base of the card's I/O window plus the register number times the
// window's granularity.
#pragma once

#include "win32/types.h"

using PUCHAR = UCHAR*;

UCHAR READ_PORT_UCHAR(PUCHAR port);
void WRITE_PORT_UCHAR(PUCHAR port, UCHAR value);
