// Folders of the root that are not part of the object store: a file system
// library mounted on a disk (the jacket's flash disk) serves every file call
// on the paths under its folder. The process that hosts the disk mounts the
// volume here; every other process of the handheld reaches it through the
// remote provider the device manager installs.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win32/types.h"

namespace hdk::files {

// One file or folder of a volume as a search reports it.
struct VolumeEntry {
  std::u16string name;
  DWORD attributes = 0;  // FILE_ATTRIBUTE_*; FILE_ATTRIBUTE_DIRECTORY for folders
  uint64_t size = 0;
  FILETIME created{}, accessed{}, written{};
};

// Paths given to a volume are relative to its root, components separated by
// '\'; the empty path is the root. Every call returns ERROR_SUCCESS or the
// system error code the file call reports.
class Volume {
 public:
  virtual ~Volume() = default;
  virtual DWORD stat(const std::u16string& path, VolumeEntry& out) = 0;
  virtual DWORD list(const std::u16string& folder, std::vector<VolumeEntry>& out) = 0;
  // Opens or creates a file as CreateFileW does (disposition CREATE_NEW ..
  // TRUNCATE_EXISTING, the attributes of a file it makes); `existed` tells
  // whether the file was there before.
  virtual DWORD open(const std::u16string& path, DWORD access, DWORD share, DWORD disposition, DWORD attributes,
                     uint64_t& id, bool& existed) = 0;
  virtual DWORD read(uint64_t id, uint64_t offset, void* buffer, DWORD size, DWORD& done) = 0;
  virtual DWORD write(uint64_t id, uint64_t offset, const void* buffer, DWORD size, DWORD& done) = 0;
  virtual DWORD size(uint64_t id, uint64_t& out) = 0;
  virtual DWORD truncate(uint64_t id, uint64_t size) = 0;
  virtual DWORD flush(uint64_t id) = 0;
  virtual DWORD times(uint64_t id, FILETIME& created, FILETIME& accessed, FILETIME& written) = 0;
  // Null members are left as they are.
  virtual DWORD setTimes(uint64_t id, const FILETIME* created, const FILETIME* accessed, const FILETIME* written) = 0;
  virtual DWORD close(uint64_t id) = 0;
  virtual DWORD remove(const std::u16string& path) = 0;
  virtual DWORD rename(const std::u16string& from, const std::u16string& to, bool replace) = 0;
  virtual DWORD makeFolder(const std::u16string& path) = 0;
  virtual DWORD removeFolder(const std::u16string& path) = 0;
  virtual DWORD setAttributes(const std::u16string& path, DWORD attributes) = 0;
};

// Set whenever a volume comes or goes, for a process that waits for a disk
// (the shell's jacket manager waits for the jacket's disk to be mounted).
inline constexpr char16_t kVolumesChangedEvent[] = u"hdkVolumesChanged";

// Mounts `volume` as the root folder `folder` of this process; its name is
// published in the handheld's directory for the other processes.
void mountVolume(const std::u16string& folder, std::shared_ptr<Volume> volume);
void unmountVolume(const std::u16string& folder);
// The volumes this process hosts (the device-manager host serves them).
std::shared_ptr<Volume> localVolume(const std::u16string& folder);

// The root folders mounted on the handheld, as published.
std::vector<std::u16string> mountedFolders();

// The volume a CE path lies on, with the path within it; null for the object
// store (and with `rest` untouched). `folder` gets the mounted folder's name.
std::shared_ptr<Volume> volumeFor(std::u16string_view cePath, std::u16string& rest, std::u16string* folder = nullptr);

// How a process that does not host a volume reaches it.
using RemoteVolumeProvider = std::function<std::shared_ptr<Volume>(const std::u16string& folder)>;
void setRemoteVolumeProvider(RemoteVolumeProvider provider);

// A host file holding the bytes of a file on a volume (programs and
// libraries run from a volume run from this copy); empty with the last error.
std::string hostCopyOf(std::u16string_view cePath);
// The host folder where the copies of the files of a folder on a volume go;
// empty for a folder of the object store.
std::filesystem::path hostCopyFolderOf(std::u16string_view ceFolder);
// The CE path of such a host copy.
bool cePathOfHostCopy(const std::string& host, std::u16string& cePath);

}  // namespace hdk::files
