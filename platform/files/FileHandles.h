// The open files of this process behind their handles. This small table stands
// in until the kernel's handle table takes file objects; CloseHandle reaches it
// through closeFile().
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "OpenFileTable.h"
#include "win32/types.h"

namespace hdk::files {

struct OpenFile {
  ~OpenFile();  // closes the descriptor and leaves the handheld's open-file table
  int fd = -1;
  DWORD access = 0;
  FileIdentity identity;
  uint64_t tableHandle = 0;
  std::mutex mutex;  // one call at a time on a handle, as the file position is shared
};

HANDLE addFile(std::shared_ptr<OpenFile> file);
std::shared_ptr<OpenFile> findFile(HANDLE handle);
// False when the handle is not an open file of this process.
bool closeFile(HANDLE handle);

// Ids for the open-file table that are unique within the process.
uint64_t nextTableHandle();

}  // namespace hdk::files
