#include "OpenFileTable.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "hdk/Device.h"
#include "win32/files.h"

namespace hdk::files {
namespace {

// The start time of a process (field 22 of /proc/<pid>/stat), 0 if it is gone.
// A killed process whose parent has not yet collected it (a zombie, state
// "Z") is gone too: the kernel closed its files when it died.
uint64_t processStartTime(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  auto close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z') return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  // Fields after the command name start at field 3; the start time is field 22.
  for (int i = 3; i <= 22; ++i) {
    if (!(fields >> field)) return 0;
  }
  return std::stoull(field);
}

uint64_t ownStartTime() {
  static const uint64_t start = processStartTime(getpid());
  return start;
}

bool alive(const OpenEntry& e) {
  if (e.pid == getpid()) return e.processStart == ownStartTime();
  if (kill(e.pid, 0) != 0 && errno == ESRCH) return false;
  return processStartTime(e.pid) == e.processStart;
}

}  // namespace

OpenFileTable::OpenFileTable() {
  auto path = deviceDirectory() / "open-files";
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return;
  if (flock(fd_, LOCK_EX) != 0) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  std::string text;
  char buffer[4096];
  ssize_t n;
  off_t at = 0;
  while ((n = pread(fd_, buffer, sizeof buffer, at)) > 0) {
    text.append(buffer, static_cast<size_t>(n));
    at += n;
  }
  std::istringstream lines(text);
  std::string line;
  bool dropped = false;
  while (std::getline(lines, line)) {
    OpenEntry e;
    unsigned long long start, handle, dev, ino;
    int pid;
    unsigned access, share;
    if (std::sscanf(line.c_str(), "%d %llu %llu %llu %llu %u %u", &pid, &start, &handle, &dev, &ino, &access,
                    &share) != 7) {
      dropped = true;
      continue;
    }
    e.pid = pid;
    e.processStart = start;
    e.handle = handle;
    e.file = FileIdentity{dev, ino};
    e.access = access;
    e.share = share;
    if (alive(e)) {
      entries_.push_back(e);
    } else {
      dropped = true;
    }
  }
  if (dropped) save();
}

OpenFileTable::~OpenFileTable() {
  if (fd_ >= 0) {
    flock(fd_, LOCK_UN);
    ::close(fd_);
  }
}

bool OpenFileTable::conflicts(const FileIdentity& file, DWORD access, DWORD share) const {
  // An open for attributes only (no read or write access) neither checks nor
  // imposes a share mode.
  if (!(access & (GENERIC_READ | GENERIC_WRITE))) return false;
  for (const auto& e : entries_) {
    if (!(e.file == file) || !(e.access & (GENERIC_READ | GENERIC_WRITE))) continue;
    if ((access & GENERIC_READ) && !(e.share & FILE_SHARE_READ)) return true;
    if ((access & GENERIC_WRITE) && !(e.share & FILE_SHARE_WRITE)) return true;
    if ((e.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return true;
    if ((e.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return true;
  }
  return false;
}

bool OpenFileTable::isOpen(const FileIdentity& file) const {
  for (const auto& e : entries_) {
    if (e.file == file) return true;
  }
  return false;
}

void OpenFileTable::add(uint64_t handle, const FileIdentity& file, DWORD access, DWORD share) {
  entries_.push_back(OpenEntry{getpid(), ownStartTime(), handle, file, access, share});
  save();
}

void OpenFileTable::remove(uint64_t handle) {
  std::erase_if(entries_, [&](const OpenEntry& e) { return e.pid == getpid() && e.handle == handle; });
  save();
}

void OpenFileTable::save() {
  std::string text;
  char line[160];
  for (const auto& e : entries_) {
    std::snprintf(line, sizeof line, "%d %llu %llu %llu %llu %u %u\n", static_cast<int>(e.pid),
                  static_cast<unsigned long long>(e.processStart), static_cast<unsigned long long>(e.handle),
                  static_cast<unsigned long long>(e.file.device), static_cast<unsigned long long>(e.file.inode),
                  e.access, e.share);
    text += line;
  }
  // Written over the old text, then cut to length: an interrupted save loses
  // at most the lines it was writing, which the next reader drops as malformed.
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
  if (ftruncate(fd_, static_cast<off_t>(text.size())) != 0) return;
}

}  // namespace hdk::files
