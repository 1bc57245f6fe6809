// The handheld's table of open files, shared by all its processes so that
// share modes hold between them: one locked file in the handheld's directory.
// Entries of processes that have ended are dropped when the table is read.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <vector>

#include "win32/types.h"

namespace hdk::files {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct OpenEntry {
  pid_t pid = 0;
  uint64_t processStart = 0;  // tells a reused process id from the process that opened
  uint64_t handle = 0;
  FileIdentity file;
  DWORD access = 0;
  DWORD share = 0;
};

// Holds the table's lock for its life; every check-and-change is done under one.
class OpenFileTable {
 public:
  OpenFileTable();
  ~OpenFileTable();
  OpenFileTable(const OpenFileTable&) = delete;
  OpenFileTable& operator=(const OpenFileTable&) = delete;

  bool ok() const { return fd_ >= 0; }

  // Whether an open with this access and share mode conflicts with one in force.
  bool conflicts(const FileIdentity& file, DWORD access, DWORD share) const;
  bool isOpen(const FileIdentity& file) const;
  void add(uint64_t handle, const FileIdentity& file, DWORD access, DWORD share);
  void remove(uint64_t handle);

 private:
  void save();

  int fd_ = -1;
  std::vector<OpenEntry> entries_;
};

}  // namespace hdk::files
