// fatfs.dll: the platform's FAT file system. A disk driver asks the platform
// to load it on its device (LoadFSD); it opens the disk by the device's name,
// offers to format a disk that holds no volume, and mounts the volume as the
// root folder the driver names.
#include <map>
#include <mutex>

#include "DiskDevice.h"
#include "hdk/DeviceLog.h"
#include "hdk/ModuleExports.h"
#include "hdk/MountedVolume.h"
#include "win32/devices.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/messagebox.h"
#include "win32/registry.h"
#include "win32/strings.h"
#include "win32/user.h"

namespace {

using hdk::fat::DiskDevice;
using hdk::fat::FatFileSystem;

struct Mounted {
  std::u16string folder;
  std::shared_ptr<FatFileSystem> volume;
};
std::mutex mountsLock;
std::map<HANDLE, Mounted> mounts;

// The device name ("DSK1:") of an activated driver, from "Drivers\Active".
std::u16string deviceNameOf(HANDLE device) {
  HKEY active = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\Active", 0, KEY_READ, &active) != ERROR_SUCCESS) return {};
  std::u16string found;
  for (DWORD i = 0; found.empty(); ++i) {
    WCHAR name[64];
    DWORD length = 64;
    if (RegEnumKeyExW(active, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    if (RegOpenKeyExW(active, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    DWORD hnd = 0, size = sizeof hnd, type = 0;
    if (RegQueryValueExW(sub, u"Hnd", nullptr, &type, reinterpret_cast<BYTE*>(&hnd), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && hnd == DWORD(reinterpret_cast<uintptr_t>(device))) {
      WCHAR text[16] = {};
      DWORD bytes = sizeof text - sizeof(WCHAR);
      if (RegQueryValueExW(sub, u"Name", nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes) == ERROR_SUCCESS)
        found = text;
    }
    RegCloseKey(sub);
  }
  RegCloseKey(active);
  return found;
}

// The person decides whether a disk without a volume is formatted.
bool formatAgreed(const std::u16string& folder) {
  std::u16string text = u"The storage card \"" + folder +
                        u"\" is not formatted. Format it now? Everything on the card will be erased.";
  return MessageBoxW(nullptr, text.c_str(), u"Storage Card", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// A disk left unmounted leaves its folder absent and whatever would have run
// from it unstarted: the log says why.
BOOL notMounted(const std::u16string& disk, const char16_t* why, DWORD error) {
  WCHAR code[16];
  wsprintfW(code, u"0x%X", error);
  hdk::appendDeviceLog("fatfs", disk + u" is not mounted: " + why + u" (" + code + u")");
  SetLastError(error);
  return FALSE;
}

BOOL mountDisk(HANDLE device) {
  std::u16string name = deviceNameOf(device);
  if (name.empty()) return notMounted(u"the disk", u"its device is not active", ERROR_DEV_NOT_EXIST);
  HANDLE disk = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (disk == INVALID_HANDLE_VALUE) return notMounted(name, u"the disk does not open", GetLastError());
  DISK_INFO info{};
  DWORD returned = 0;
  if (!DeviceIoControl(disk, DISK_IOCTL_GETINFO, &info, sizeof info, nullptr, 0, &returned, nullptr) ||
      info.di_bytes_per_sect != hdk::fat::kSectorBytes || info.di_total_sectors == 0) {
    DWORD error = GetLastError();
    CloseHandle(disk);
    return notMounted(name, u"the disk tells no usable size", error ? error : DWORD(ERROR_NOT_READY));
  }
  WCHAR folderName[64] = {};
  std::u16string folder = u"Storage Card";
  if (DeviceIoControl(disk, DISK_IOCTL_GETNAME, nullptr, 0, folderName, sizeof folderName - sizeof(WCHAR), &returned,
                      nullptr) &&
      folderName[0])
    folder = folderName;
  auto blocks = std::make_shared<DiskDevice>(disk, info);
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<FatFileSystem> volume;
  // A disk that asks for a format, or holds no volume, is formatted once the
  // person agrees; otherwise it stays unmounted.
  if (!(info.di_flags & DISK_INFO_FLAG_UNFORMATTED)) volume = FatFileSystem::mount(blocks, error);
  if (!volume) {
    if (!formatAgreed(folder))
      return notMounted(folder, u"it holds no readable volume, and formatting was declined",
                        ERROR_UNRECOGNIZED_VOLUME);
    hdk::fat::FormatOptions options;
    options.sectorsPerTrack = info.di_sectors ? info.di_sectors : 32;
    options.heads = info.di_heads ? info.di_heads : 2;
    if ((error = hdk::fat::format(*blocks, options)) != ERROR_SUCCESS ||
        !(volume = FatFileSystem::mount(blocks, error)))
      return notMounted(folder, u"formatting failed", error);
  }
  hdk::files::mountVolume(folder, volume);
  std::lock_guard lock(mountsLock);
  mounts[device] = Mounted{folder, volume};
  return TRUE;
}

}  // namespace

extern "C" BOOL FSD_MountDisk(HANDLE device) {
  if (!device) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return mountDisk(device);
}

extern "C" BOOL FSD_UnmountDisk(HANDLE device) {
  Mounted gone;
  {
    std::lock_guard lock(mountsLock);
    auto it = mounts.find(device);
    if (it == mounts.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    gone = std::move(it->second);
    mounts.erase(it);
  }
  hdk::files::unmountVolume(gone.folder);
  return TRUE;
}

HDK_EXPORT_TABLE(HDK_EXPORT("FSD_MountDisk", FSD_MountDisk), HDK_EXPORT("FSD_UnmountDisk", FSD_UnmountDisk));
