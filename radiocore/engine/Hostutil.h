// The handheld maker's utility library ("hostutil.dll") as this library calls
// it. Its flash-write switches take no arguments from us; what they return is
// not relied on.
#pragma once

#include "win32/types.h"

extern "C" {
BOOL PPC_EnableFlashWrite();
BOOL PPC_DisableFlashWrite();
}
