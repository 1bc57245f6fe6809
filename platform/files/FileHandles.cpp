#include "FileHandles.h"

#include <unistd.h>

#include <atomic>

namespace hdk::files {

OpenFile::~OpenFile() {
  if (tableHandle) {
    OpenFileTable table;
    if (table.ok()) table.remove(tableHandle);
  }
  if (fd >= 0) ::close(fd);
}

HANDLE addFile(std::shared_ptr<OpenFile> file) { return addHandle(std::move(file)); }

std::shared_ptr<OpenFile> findFile(HANDLE handle) { return findHandleAs<OpenFile>(handle); }

uint64_t nextTableHandle() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

}  // namespace hdk::files
