// Open files of this process as objects of the kernel's handle table, so that
// CloseHandle and handle checks treat them like every other handle.
#pragma once

#include <memory>
#include <mutex>

#include "OpenFileTable.h"
#include "hdk/Handles.h"
#include "win32/types.h"

namespace hdk::files {

struct OpenFile : HandleObject {
  ~OpenFile() override;  // closes the descriptor and leaves the handheld's open-file table
  int fd = -1;
  DWORD access = 0;
  FileIdentity identity;
  uint64_t tableHandle = 0;
  std::mutex mutex;  // one call at a time on a handle, as the file position is shared
};

HANDLE addFile(std::shared_ptr<OpenFile> file);
// Null when the handle is not an open file.
std::shared_ptr<OpenFile> findFile(HANDLE handle);

// Ids for the open-file table that are unique within the process.
uint64_t nextTableHandle();

}  // namespace hdk::files
