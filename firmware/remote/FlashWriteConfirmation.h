// The platform asks its person before the flash disk takes writes; the
// desktop updater's software run must go on without anyone at the handheld,
// so while Flasher.dll switches writing on it answers that question itself.
#pragma once

#include "win32/types.h"

// Switches flash writing on through the platform's call, confirming the
// platform's question on the way. Only a window of this process whose first
// control reads "IOCTL_DISK_UNPROTECT" is confirmed. The platform call's own
// result (and last error) is returned.
bool EnableFlashWriteConfirmed(bool (*enable)());
