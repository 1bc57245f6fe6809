// The handheld's memory as programs see it: its RAM divided into pages for
// the object store and pages for programs, the division read and moved
// through "CoreDll.Dll" (GetSystemMemoryDivision, SetSystemMemoryDivision,
// loaded by name), program memory through GlobalMemoryStatus and the store's
// space through GetDiskFreeSpaceExW.
#pragma once

#include "win32/types.h"

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  DWORD dwTotalPhys;
  DWORD dwAvailPhys;
  DWORD dwTotalPageFile;
  DWORD dwAvailPageFile;
  DWORD dwTotalVirtual;
  DWORD dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;

union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  unsigned long long QuadPart;
};
using PULARGE_INTEGER = ULARGE_INTEGER*;

void GlobalMemoryStatus(LPMEMORYSTATUS status);
// The object store ("\" or any path in it): its size, and what is free.
BOOL GetDiskFreeSpaceExW(LPCWSTR directory, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                         PULARGE_INTEGER totalFree);

// Answers of SetSystemMemoryDivision.
#define SYSMEM_CHANGED 0
#define SYSMEM_MUSTREBOOT 1
#define SYSMEM_REBOOTPENDING 2
#define SYSMEM_FAILED 3
using PFN_GetSystemMemoryDivision = BOOL (*)(LPDWORD storePages, LPDWORD ramPages, LPDWORD pageSize);
using PFN_SetSystemMemoryDivision = DWORD (*)(DWORD storePages);

namespace hdk::memory {
// The division kept for every process of the handheld (settings of tests
// and tools): all pages, the store's pages, the pages programs use.
inline constexpr DWORD kPageSize = 4096;
inline constexpr char16_t kMemoryKey[] = u"Platform\\Memory";
struct Division {
  DWORD totalPages;
  DWORD storePages;
  DWORD programUsedPages;
};
Division division();
bool setDivision(const Division& division);
// Bytes of the files in the object store.
unsigned long long storeUsedBytes();
}  // namespace hdk::memory
