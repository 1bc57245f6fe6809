// The private control codes of the jacket's flash-disk driver and the guard
// value its unprotect code takes. The guard keeps a stray caller from writing
// the disk by accident; it is no secret (whoever may write the registry can
// ask for a format too). Held here, in one place, for the driver and the
// platform's flash-write calls.
#pragma once

#include "win32/types.h"

inline constexpr DWORD IOCTL_DISK_PROTECT = 0x00072000;
inline constexpr DWORD IOCTL_DISK_UNPROTECT = 0x00072004;
// The device the handheld's device manager makes of the disk driver's key
// (HKEY_LOCAL_MACHINE "Drivers\VlmDisk": prefix "DSK", index 1).
inline constexpr const WCHAR* kFlashDiskDevice = u"DSK1:";
inline constexpr DWORD DISK_UNPROTECT_GUARD = 0x564C4D44;  // "DMLV" as little-endian bytes
