#include "CallerProcess.h"

#include <map>
#include <mutex>

#include "win32/diskio.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/modules.h"

namespace hdk::devices {
namespace {
thread_local bool hasCaller = false;
thread_local DWORD callerProcess = 0;
}  // namespace

CallerScope::CallerScope(DWORD processId) : previous_(callerProcess), hadCaller_(hasCaller) {
  hasCaller = true;
  callerProcess = processId;
}

CallerScope::~CallerScope() {
  hasCaller = hadCaller_;
  callerProcess = previous_;
}

}  // namespace hdk::devices

// A call made straight into the driver (no device handle, as the file system
// of the host does) comes from the driver's own process.
LPVOID MapCallerPtr(LPVOID pointer, DWORD) {
  using namespace hdk::devices;
  if (hasCaller && callerProcess != GetCurrentProcessId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return pointer;
}

namespace {
// The file system library mounted on each device, told when the device goes.
std::mutex fileSystemsLock;
std::map<HANDLE, HMODULE> fileSystems;
}  // namespace

namespace hdk::devices {
void unmountFileSystem(HANDLE device) {
  HMODULE module = nullptr;
  {
    std::lock_guard lock(fileSystemsLock);
    auto it = fileSystems.find(device);
    if (it == fileSystems.end()) return;
    module = it->second;
    fileSystems.erase(it);
  }
  using UnmountDisk = BOOL (*)(HANDLE);
  if (auto unmount = reinterpret_cast<UnmountDisk>(GetProcAddressW(module, u"FSD_UnmountDisk"))) unmount(device);
}
}  // namespace hdk::devices

// The file system library exports FSD_MountDisk(HANDLE device) and
// FSD_UnmountDisk(HANDLE device).
BOOL LoadFSD(HANDLE device, LPCWSTR dll) {
  if (!device || !dll) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HMODULE module = LoadDriver(dll);
  if (!module) return FALSE;
  using MountDisk = BOOL (*)(HANDLE);
  auto mount = reinterpret_cast<MountDisk>(GetProcAddressW(module, u"FSD_MountDisk"));
  if (!mount) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return FALSE;
  }
  if (!mount(device)) return FALSE;
  std::lock_guard lock(fileSystemsLock);
  fileSystems[device] = module;
  return TRUE;
}
