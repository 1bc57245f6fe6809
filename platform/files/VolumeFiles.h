// The file calls on a path of a mounted volume: each call of the object store
// asks these first, and they answer when the path or handle is a volume's.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "hdk/Handles.h"
#include "hdk/MountedVolume.h"
#include "win32/files.h"

namespace hdk::files {

struct VolumeFile : HandleObject {
  ~VolumeFile() override;
  std::shared_ptr<Volume> volume;
  uint64_t id = 0;
  DWORD access = 0;
  uint64_t position = 0;
  std::mutex mutex;
};

std::shared_ptr<VolumeFile> findVolumeFile(HANDLE handle);

// Each returns nullopt when the path is not on a volume, else the call's
// result with the last error set.
std::optional<HANDLE> volumeCreateFile(std::u16string_view name, DWORD access, DWORD share, DWORD disposition,
                                       DWORD flags);
std::optional<BOOL> volumeDeleteFile(std::u16string_view name);
std::optional<BOOL> volumeMove(std::u16string_view from, std::u16string_view to, DWORD flags);
std::optional<BOOL> volumeCopy(std::u16string_view from, std::u16string_view to, BOOL failIfExists);
std::optional<BOOL> volumeCreateDirectory(std::u16string_view name);
std::optional<BOOL> volumeRemoveDirectory(std::u16string_view name);
std::optional<DWORD> volumeGetAttributes(std::u16string_view name);
std::optional<BOOL> volumeSetAttributes(std::u16string_view name, DWORD attributes);
// The entries of `folder` on a volume matching `pattern`.
std::optional<DWORD> volumeFind(std::u16string_view folder, std::u16string_view pattern,
                                std::vector<WIN32_FIND_DATAW>& found);
// The mounted folders as entries of the root, for a search of "\".
void addMountedFolders(std::u16string_view pattern, std::vector<WIN32_FIND_DATAW>& found);

}  // namespace hdk::files
