// The handheld maker's utility library "hostutil.dll" and its flash-manager
// call. Programs load the library by name and bind these entries with
// GetProcAddress; the typedefs are the entries' types. Every BOOL entry sets
// the last error when it fails.
#pragma once

#include "win32/registry.h"
#include "win32/types.h"

// The person answered the flash-write question with Cancel.
#define ERROR_CANCELLED 1223L

extern "C" {

// The jacket's supply, interrupt line and wake-up from that line. `device` is
// 0 (the jacket, the only device); `on` is 0 or 1. Power off silences the
// modem; power on starts it as after power-up. Fail with ERROR_INVALID_PARAMETER
// for another device, or with the device manager's error when no jacket is
// hosted.
BOOL PPC_SET_POWER(DWORD device, DWORD on);
BOOL PPC_SET_INTERRUPT_ENABLED(DWORD device, DWORD enabled);
BOOL PPC_SET_INTERRUPT_WAKEUP(DWORD device, DWORD wakeup);

// Restarts the handheld: written to the handheld's log as "hostutil:
// PPC_REBOOT <flags>", then the handheld's supervisor (hdk-handheld), when it
// runs, ends every program of the handheld and boots it again.
BOOL PPC_REBOOT(DWORD flags);

// Allow and forbid writing to the jacket's flash disk. Enabling shows the
// platform's flash-write question (a modal dialog whose first child reads
// "IOCTL_DISK_UNPROTECT"); OK sends the disk driver ("DSK1:") its unprotect
// code, Cancel fails with ERROR_CANCELLED. Disabling sends the protect code.
// Both fail with the device manager's error when the disk is not there.
BOOL PPC_EnableFlashWrite();
BOOL PPC_DisableFlashWrite();

// The installer and uninstaller tell the jacket manager they have finished
// (0 success, 0xFFFF failure); logged as "hostutil: PPC_InstallCompleted <code>".
BOOL PPC_InstallCompleted(DWORD code);
BOOL PPC_UninstallCompleted(DWORD code);

// Registry shorthands on the value `valueName` of `root`\`keyPath`.
// ReadREGDW: a REG_DWORD value into *value (left alone on failure).
BOOL ReadREGDW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, LPDWORD value);
// WriteREGSZ: creates the key when missing.
BOOL WriteREGSZ(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, LPCWSTR text);
BOOL DeleteREGValue(HKEY root, LPCWSTR keyPath, LPCWSTR valueName);

// The handheld's protected information. Selector 3 (the only one) fills a
// record of VLM_HM_INFO_SIZE bytes: zero up to byte 60, then the firmware
// version as a NUL-terminated UTF-16 text of at most 15 characters, taken
// from HKEY_LOCAL_MACHINE "Platform\ProtectedInfo" "Version" (empty when
// unset). Fails with ERROR_INVALID_PARAMETER for another selector or a null
// buffer and ERROR_INSUFFICIENT_BUFFER when `size` is short.
BOOL VlmReadProtectedHMInfo(DWORD selector, LPVOID buffer, DWORD size);

}  // extern "C"

inline constexpr DWORD VLM_HM_INFO_HANDHELD = 3;
inline constexpr DWORD VLM_HM_INFO_VERSION_OFFSET = 60;
inline constexpr DWORD VLM_HM_INFO_VERSION_CHARS = 16;
inline constexpr DWORD VLM_HM_INFO_SIZE = VLM_HM_INFO_VERSION_OFFSET + 2 * VLM_HM_INFO_VERSION_CHARS;

using PFN_PPC_SET_POWER = BOOL (*)(DWORD, DWORD);
using PFN_PPC_SET_INTERRUPT_ENABLED = BOOL (*)(DWORD, DWORD);
using PFN_PPC_SET_INTERRUPT_WAKEUP = BOOL (*)(DWORD, DWORD);
using PFN_PPC_REBOOT = BOOL (*)(DWORD);
using PFN_PPC_EnableFlashWrite = BOOL (*)();
using PFN_PPC_DisableFlashWrite = BOOL (*)();
using PFN_PPC_InstallCompleted = BOOL (*)(DWORD);
using PFN_PPC_UninstallCompleted = BOOL (*)(DWORD);
using PFN_ReadREGDW = BOOL (*)(HKEY, LPCWSTR, LPCWSTR, LPDWORD);
using PFN_WriteREGSZ = BOOL (*)(HKEY, LPCWSTR, LPCWSTR, LPCWSTR);
using PFN_DeleteREGValue = BOOL (*)(HKEY, LPCWSTR, LPCWSTR);
using PFN_VlmReadProtectedHMInfo = BOOL (*)(DWORD, LPVOID, DWORD);
