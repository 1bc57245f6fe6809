// Reserved address ranges copied onto physical ranges. Nothing is mapped for
// real: a reserved range is inaccessible memory, and the register calls look
// the address up and reach the device behind its physical range.
#include <sys/mman.h>

#include <map>
#include <mutex>
#include <optional>

#include "hdk/JacketHardware.h"
#include "win32/errors.h"
#include "win32/physmem.h"

namespace {

struct Window {
  DWORD size = 0;
  bool copied = false;
  DWORD physical = 0;
};

std::mutex windowsMutex;
std::map<uintptr_t, Window> windows;  // by start address

// The attribute-memory offset behind `address`, or nothing.
std::optional<uint32_t> attributeOffset(PUCHAR address) {
  auto at = reinterpret_cast<uintptr_t>(address);
  std::lock_guard lock(windowsMutex);
  auto it = windows.upper_bound(at);
  if (it == windows.begin()) return std::nullopt;
  --it;
  const Window& window = it->second;
  if (!window.copied || at - it->first >= window.size) return std::nullopt;
  return uint32_t(window.physical - kPcCardAttributeBase + (at - it->first));
}

}  // namespace

LPVOID VirtualAlloc(LPVOID address, DWORD size, DWORD allocationType, DWORD protect) {
  if (address || size == 0 || !(allocationType & MEM_RESERVE) || (allocationType & MEM_COMMIT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* range = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard lock(windowsMutex);
  windows[reinterpret_cast<uintptr_t>(range)] = Window{.size = size};
  return range;
}

BOOL VirtualCopy(LPVOID destination, LPVOID source, DWORD size, DWORD protect) {
  const uint64_t physical = uint64_t(reinterpret_cast<uintptr_t>(source)) << 8;
  const bool attributes = (protect & PAGE_PHYSICAL) && physical >= kPcCardAttributeBase &&
                          physical + size <= uint64_t(kPcCardAttributeBase) + hdk::hw::kAttributeWindowSize;
  std::lock_guard lock(windowsMutex);
  auto it = windows.find(reinterpret_cast<uintptr_t>(destination));
  if (!attributes || it == windows.end() || size == 0 || size > it->second.size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  it->second.copied = true;
  it->second.physical = DWORD(physical);
  return TRUE;
}

BOOL VirtualFree(LPVOID address, DWORD size, DWORD freeType) {
  std::lock_guard lock(windowsMutex);
  auto it = windows.find(reinterpret_cast<uintptr_t>(address));
  if (it == windows.end() || freeType != MEM_RELEASE || size != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  munmap(address, it->second.size);
  windows.erase(it);
  return TRUE;
}

// Every process may reach every space here; the call only reports a mask.
DWORD SetProcPermissions(DWORD) { return 1; }

UCHAR READ_REGISTER_UCHAR(PUCHAR address) {
  auto offset = attributeOffset(address);
  uint8_t octet = 0xFF;
  if (offset) hdk::hw::readJacketAttributes(*offset, &octet, 1);
  return octet;
}

void WRITE_REGISTER_UCHAR(PUCHAR address, UCHAR value) {
  if (auto offset = attributeOffset(address)) hdk::hw::writeJacketAttribute(*offset, value);
}
