#include <cstring>
#include <filesystem>
#include <system_error>

#include "hdk/Device.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/memory.h"
#include "win32/registry.h"

namespace hdk::memory {
namespace {

// A handheld nobody described: 32 MB, half of it the store, 6 MB in use by programs.
constexpr Division kDefault{8192, 4096, 1536};

DWORD read(HKEY key, const char16_t* name, DWORD fallback) {
  DWORD value = 0, size = sizeof value, type = 0;
  if (!key || RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return fallback;
  return value;
}

}  // namespace

Division division() {
  HKEY key = nullptr;
  RegOpenKeyExW(HKEY_LOCAL_MACHINE, kMemoryKey, 0, KEY_READ, &key);
  Division d{read(key, u"TotalPages", kDefault.totalPages), read(key, u"StorePages", kDefault.storePages),
             read(key, u"ProgramUsedPages", kDefault.programUsedPages)};
  if (key) RegCloseKey(key);
  return d;
}

bool setDivision(const Division& d) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kMemoryKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  bool ok = true;
  for (auto [name, value] : {std::pair{u"TotalPages", d.totalPages}, std::pair{u"StorePages", d.storePages},
                             std::pair{u"ProgramUsedPages", d.programUsedPages}})
    ok = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
             ERROR_SUCCESS && ok;
  RegCloseKey(key);
  return ok;
}

unsigned long long storeUsedBytes() {
  unsigned long long used = 0;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(deviceDirectory() / "fs", error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // A mounted card (a folder at the root with the card attributes) is a
    // volume of its own: its files take nothing of the store.
    if (it.depth() == 0 && it->is_directory(error)) {
      constexpr DWORD kCard = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
      const std::u16string path = u"\\" + hdk::fromUtf8(it->path().filename().string());
      const DWORD attributes = GetFileAttributesW(path.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kCard) == kCard) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(error)) used += it->file_size(error);
  }
  return used;
}

}  // namespace hdk::memory

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  const auto d = hdk::memory::division();
  const DWORD programPages = d.totalPages > d.storePages ? d.totalPages - d.storePages : 0;
  const DWORD freePages = programPages > d.programUsedPages ? programPages - d.programUsedPages : 0;
  std::memset(status, 0, sizeof *status);
  status->dwLength = sizeof *status;
  status->dwTotalPhys = programPages * hdk::memory::kPageSize;
  status->dwAvailPhys = freePages * hdk::memory::kPageSize;
  status->dwMemoryLoad = programPages ? DWORD(100 - 100ull * freePages / programPages) : 100;
}

BOOL GetDiskFreeSpaceExW(LPCWSTR directory, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                         PULARGE_INTEGER totalFree) {
  if (!directory || directory[0] != u'\\') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto d = hdk::memory::division();
  const unsigned long long size = 1ull * d.storePages * hdk::memory::kPageSize;
  const unsigned long long used = hdk::memory::storeUsedBytes();
  const unsigned long long available = size > used ? size - used : 0;
  if (freeToCaller) freeToCaller->QuadPart = available;
  if (totalFree) totalFree->QuadPart = available;
  if (total) total->QuadPart = size;
  return TRUE;
}
