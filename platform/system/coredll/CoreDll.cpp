// "CoreDll.Dll" as programs load it by name for the memory division: the
// store's share of the handheld's pages, moved at once when the files in the
// store and the memory programs use both still fit.
#include "hdk/ModuleExports.h"
#include "win32/errors.h"
#include "win32/memory.h"

extern "C" {

BOOL GetSystemMemoryDivision(LPDWORD storePages, LPDWORD ramPages, LPDWORD pageSize) {
  if (!storePages || !ramPages || !pageSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto d = hdk::memory::division();
  *storePages = d.storePages;
  *ramPages = d.totalPages - d.storePages;
  *pageSize = hdk::memory::kPageSize;
  return TRUE;
}

DWORD SetSystemMemoryDivision(DWORD storePages) {
  auto d = hdk::memory::division();
  const unsigned long long used = hdk::memory::storeUsedBytes();
  if (storePages > d.totalPages || 1ull * storePages * hdk::memory::kPageSize < used ||
      d.totalPages - storePages < d.programUsedPages)
    return SYSMEM_FAILED;
  d.storePages = storePages;
  return hdk::memory::setDivision(d) ? SYSMEM_CHANGED : SYSMEM_FAILED;
}

}  // extern "C"

HDK_EXPORT_TABLE(HDK_EXPORT("GetSystemMemoryDivision", GetSystemMemoryDivision),
                 HDK_EXPORT("SetSystemMemoryDivision", SetSystemMemoryDivision));
