// Physical memory as drivers and privileged programs on the handheld reach it:
// reserve a range of virtual addresses, have it copied onto a physical range,
// and use the registers there with the register calls. The simulated handheld
// knows one physical device range, the PC Card slot's attribute memory at
// 0x28000000 (2 KB); writes there reach the card in the slot.
#pragma once

#include "win32/kernel.h"
#include "win32/types.h"

#define MEM_COMMIT 0x1000u
#define MEM_RESERVE 0x2000u
#define MEM_RELEASE 0x8000u
#define PAGE_NOACCESS 0x01u
#define PAGE_NOCACHE 0x200u
#define PAGE_PHYSICAL 0x400u

inline constexpr DWORD kPcCardAttributeBase = 0x28000000;

// Reserves `size` bytes of addresses that are never backed by memory: only
// the register calls may use them once copied onto a physical range.
LPVOID VirtualAlloc(LPVOID address, DWORD size, DWORD allocationType, DWORD protect);
// With PAGE_PHYSICAL, `source` is the physical address shifted right by 8.
// Fails with ERROR_INVALID_PARAMETER for a range nothing answers at or a
// destination that was not reserved.
BOOL VirtualCopy(LPVOID destination, LPVOID source, DWORD size, DWORD protect);
BOOL VirtualFree(LPVOID address, DWORD size, DWORD freeType);
// Access to the address spaces of all processes; the old permissions.
DWORD SetProcPermissions(DWORD permissions);

using PUCHAR = UCHAR*;
// A read of an address outside a copied window, or of a slot without a
// readable card, gives 0xFF; such a write goes nowhere.
UCHAR READ_REGISTER_UCHAR(PUCHAR address);
void WRITE_REGISTER_UCHAR(PUCHAR address, UCHAR value);
