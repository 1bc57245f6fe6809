// The device manager and stream drivers: a driver library exports the entry
// family of its prefix (XXX_Init, XXX_Open, XXX_Read, ...), the device manager
// loads it and names its instances "XXXn:", and any process of the handheld
// reaches them through CreateFileW, ReadFile, WriteFile, DeviceIoControl and
// CloseHandle. Context values that carry pointers on the handheld (the Init
// context, device and open contexts) are pointer-wide here.
#pragma once

#include "win32/dbt.h"
#include "win32/types.h"

// Stream-driver entries, as the device manager calls them.
using PFN_DEVICE_INIT = DWORD_PTR (*)(DWORD_PTR context);
using PFN_DEVICE_DEINIT = BOOL (*)(DWORD_PTR deviceContext);
using PFN_DEVICE_OPEN = DWORD_PTR (*)(DWORD_PTR deviceContext, DWORD access, DWORD shareMode);
using PFN_DEVICE_CLOSE = BOOL (*)(DWORD_PTR openContext);
using PFN_DEVICE_READ = DWORD (*)(DWORD_PTR openContext, LPVOID buffer, DWORD count);
using PFN_DEVICE_WRITE = DWORD (*)(DWORD_PTR openContext, LPCVOID buffer, DWORD count);
using PFN_DEVICE_SEEK = DWORD (*)(DWORD_PTR openContext, LONG amount, DWORD type);
using PFN_DEVICE_IOCONTROL = BOOL (*)(DWORD_PTR openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out,
                                      DWORD outSize, PDWORD actualOut);
using PFN_DEVICE_POWER = void (*)(DWORD_PTR deviceContext);

// Registers instance `index` of the driver `prefix` from the library `dllName`
// and runs its XXX_Init with `context` before returning. Callable from inside
// another driver's Init. Returns null with the last error on failure.
HANDLE RegisterDevice(LPCWSTR prefix, DWORD index, LPCWSTR dllName, DWORD_PTR context);
BOOL DeregisterDevice(HANDLE device);

// Loads the driver described by a registry key under HKEY_LOCAL_MACHINE
// ("Prefix", "Dll", "Index"), records it under "Drivers\Active" and runs its
// Init with the active key's path.
HANDLE ActivateDeviceEx(LPCWSTR registryPath, LPCVOID registryEntries, DWORD entryCount, LPVOID deviceKeyData);
HANDLE ActivateDevice(LPCWSTR registryPath, DWORD_PTR parameter);
BOOL DeactivateDevice(HANDLE device);

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD bytesReturned, LPVOID overlapped);

// Device control codes.
#define CTL_CODE(type, function, method, access) (((type) << 16) | ((access) << 14) | ((function) << 2) | (method))
#define METHOD_BUFFERED 0
#define METHOD_NEITHER 3
#define FILE_ANY_ACCESS 0
#define FILE_DEVICE_SERIAL_PORT 0x0000001B
#define FILE_DEVICE_PSL 259

// Sent to a driver for every handle of a process that ends without closing it,
// before the handle's XXX_Close. The in-buffer is a DEVICE_PSL_NOTIFY.
#define IOCTL_PSL_NOTIFY CTL_CODE(FILE_DEVICE_PSL, 255, METHOD_NEITHER, FILE_ANY_ACCESS)
#define DLL_PROCESS_EXITING 4

// 16 bytes, as the drivers check: size, flags, then the exiting process and
// thread as 32-bit ids.
struct DEVICE_PSL_NOTIFY {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD hProc;
  DWORD hThread;
};
static_assert(sizeof(DEVICE_PSL_NOTIFY) == 16);
