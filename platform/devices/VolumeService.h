// The host's side of the calls other processes make on the volumes it has
// mounted. Files opened by a process are closed when it ends.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "WireMessage.h"
#include "hdk/MountedVolume.h"
#include "win32/types.h"

namespace hdk::devices {

// Entries of a folder listing travel in this form (both sides use it).
void writeEntry(WireWriter& out, const hdk::files::VolumeEntry& e);
std::optional<hdk::files::VolumeEntry> readEntry(WireReader& in);

class VolumeService {
 public:
  // The answer to one call, or nullopt for a malformed request.
  std::optional<WireWriter> handle(WireReader& in, DWORD processId);
  void closeFilesOf(const std::set<DWORD>& ended);
  // The processes that hold files open.
  std::set<DWORD> owners();

 private:
  struct OpenOnVolume {
    std::shared_ptr<hdk::files::Volume> volume;
    uint64_t id;
    DWORD processId;
  };
  std::mutex mutex_;
  std::map<uint64_t, OpenOnVolume> files_;
  uint64_t next_ = 1;
};

}  // namespace hdk::devices
