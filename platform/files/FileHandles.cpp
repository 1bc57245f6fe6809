#include "FileHandles.h"

#include <unistd.h>

#include <atomic>
#include <unordered_map>

namespace hdk::files {
namespace {

std::mutex guard;
std::unordered_map<uintptr_t, std::shared_ptr<OpenFile>> files;
// File handles are numbered apart from other handle kinds so that a handle of
// another kind is never taken for a file.
uintptr_t nextHandle = 0x46000000;

}  // namespace

OpenFile::~OpenFile() {
  if (tableHandle) {
    OpenFileTable table;
    if (table.ok()) table.remove(tableHandle);
  }
  if (fd >= 0) ::close(fd);
}

HANDLE addFile(std::shared_ptr<OpenFile> file) {
  std::lock_guard lock(guard);
  uintptr_t value = nextHandle;
  nextHandle += 4;
  files[value] = std::move(file);
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<OpenFile> findFile(HANDLE handle) {
  std::lock_guard lock(guard);
  auto it = files.find(reinterpret_cast<uintptr_t>(handle));
  return it == files.end() ? nullptr : it->second;
}

bool closeFile(HANDLE handle) {
  std::shared_ptr<OpenFile> file;
  {
    std::lock_guard lock(guard);
    auto it = files.find(reinterpret_cast<uintptr_t>(handle));
    if (it == files.end()) return false;
    file = std::move(it->second);
    files.erase(it);
  }
  return true;  // the file closes when the last call using it returns
}

uint64_t nextTableHandle() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

}  // namespace hdk::files
