// Calls on files and folders by name: delete, move, copy, folders, attributes.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileErrors.h"
#include "FileFaults.h"
#include "FileMetadata.h"
#include "FileTime.h"
#include "OpenFileTable.h"
#include "VolumeFiles.h"
#include "hdk/CePath.h"
#include "hdk/Text.h"
#include "win32/files.h"

using namespace hdk::files;

namespace {

// Resolves a name that must exist; sets the last error when it does not.
bool resolveExisting(LPCWSTR name, hdk::ResolvedPath& path) {
  if (!name) return hdk::failWith(ERROR_INVALID_PARAMETER);
  if (DWORD rc = hdk::resolveCePath(name, path); rc != ERROR_SUCCESS) return hdk::failWith(rc);
  if (!path.exists) return hdk::failWith(ERROR_FILE_NOT_FOUND);
  return true;
}

bool resolveAny(LPCWSTR name, hdk::ResolvedPath& path) {
  if (!name) return hdk::failWith(ERROR_INVALID_PARAMETER);
  if (DWORD rc = hdk::resolveCePath(name, path); rc != ERROR_SUCCESS) return hdk::failWith(rc);
  return true;
}

FileIdentity identityAt(const hdk::ResolvedPath& path) {
  struct stat st;
  if (lstat(path.host.c_str(), &st) != 0) return {};
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool isReadOnly(const hdk::ResolvedPath& path) {
  return storedAttributesAt(path.host.c_str()) & FILE_ATTRIBUTE_READONLY;
}

bool syncFolderOf(const std::filesystem::path& file) {
  int fd = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

// Checks the target of a replace: a file that may be overwritten.
bool replaceable(const OpenFileTable& table, const hdk::ResolvedPath& target) {
  if (target.isDirectory) return hdk::failWith(ERROR_ACCESS_DENIED);
  if (isReadOnly(target)) return hdk::failWith(ERROR_ACCESS_DENIED);
  if (table.isOpen(identityAt(target))) return hdk::failWith(ERROR_SHARING_VIOLATION);
  return true;
}

BOOL move(LPCWSTR existingName, LPCWSTR newName, DWORD flags) {
  if (existingName && newName) {
    if (auto v = volumeMove(existingName, newName, flags)) return *v;
  }
  OpenFileTable table;
  hdk::ResolvedPath from, to;
  if (!resolveExisting(existingName, from) || !resolveAny(newName, to)) return FALSE;
  if (from.isRoot || to.isRoot) return hdk::failWith(ERROR_ACCESS_DENIED);
  const bool sameEntry = from.host == to.host;
  if (to.exists && !sameEntry) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return hdk::failWith(ERROR_ALREADY_EXISTS);
    if (from.isDirectory) return hdk::failWith(ERROR_ACCESS_DENIED);
    if (!replaceable(table, to)) return FALSE;
  }
  if (sameEntry) {
    // Only the spelling changes: take the new name as typed.
    std::u16string typed(newName);
    auto cut = typed.find_last_of(u"\\/");
    const std::string leaf = hdk::toUtf8(cut == std::u16string::npos ? typed : typed.substr(cut + 1));
    if (leaf.empty()) return hdk::failWith(ERROR_INVALID_NAME);
    to.host = to.host.parent_path() / leaf;
  }
  if (DWORD fault = faultFor(FaultPoint::Rename); fault != ERROR_SUCCESS) return hdk::failWith(fault);
  // One rename(2): the target is the old file or the new one at every instant.
  int rc = (to.exists && !sameEntry) ? rename(from.host.c_str(), to.host.c_str())
                                     : renameat2(AT_FDCWD, from.host.c_str(), AT_FDCWD, to.host.c_str(),
                                                 sameEntry ? 0 : RENAME_NOREPLACE);
  if (rc != 0) {
    if (errno == EINVAL) return hdk::failWith(ERROR_ACCESS_DENIED);  // a folder into itself
    return hdk::failWith(errno == EEXIST ? ERROR_ALREADY_EXISTS : errorFromErrno(errno));
  }
  if ((flags & MOVEFILE_WRITE_THROUGH) && !syncFolderOf(to.host)) return hdk::failWith(errorFromErrno(errno));
  return TRUE;
}

}  // namespace

BOOL DeleteFileW(LPCWSTR fileName) {
  if (fileName) {
    if (auto v = volumeDeleteFile(fileName)) return *v;
  }
  OpenFileTable table;
  hdk::ResolvedPath path;
  if (!resolveExisting(fileName, path)) return FALSE;
  if (path.isDirectory || isReadOnly(path)) return hdk::failWith(ERROR_ACCESS_DENIED);
  if (table.isOpen(identityAt(path))) return hdk::failWith(ERROR_SHARING_VIOLATION);
  if (unlink(path.host.c_str()) != 0) return hdk::failWith(errorFromErrno(errno));
  return TRUE;
}

BOOL MoveFileW(LPCWSTR existingName, LPCWSTR newName) { return move(existingName, newName, 0); }

BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags) { return move(existingName, newName, flags); }

BOOL CopyFileW(LPCWSTR existingName, LPCWSTR newName, BOOL failIfExists) {
  if (existingName && newName) {
    if (auto v = volumeCopy(existingName, newName, failIfExists)) return *v;
  }
  OpenFileTable table;
  hdk::ResolvedPath from, to;
  if (!resolveExisting(existingName, from) || !resolveAny(newName, to)) return FALSE;
  if (from.isDirectory) return hdk::failWith(ERROR_ACCESS_DENIED);
  if (table.conflicts(identityAt(from), GENERIC_READ, FILE_SHARE_READ)) return hdk::failWith(ERROR_SHARING_VIOLATION);
  if (to.exists) {
    if (failIfExists) return hdk::failWith(ERROR_FILE_EXISTS);
    if (!replaceable(table, to)) return FALSE;
  }
  int in = open(from.host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return hdk::failWith(errorFromErrno(errno));
  // The copy keeps the host mode, so that a copied program stays runnable.
  struct stat source;
  mode_t mode = fstat(in, &source) == 0 ? (source.st_mode & 0777) : 0644;
  int out = open(to.host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
  if (out < 0) {
    close(in);
    return hdk::failWith(errorFromErrno(errno));
  }
  DWORD error = ERROR_SUCCESS;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errorFromErrno(errno);
      break;
    }
    if (n == 0) break;
    if ((error = faultFor(FaultPoint::Write)) != ERROR_SUCCESS) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        error = errorFromErrno(errno);
        break;
      }
      done += w;
    }
    if (error != ERROR_SUCCESS) break;
  }
  if (error == ERROR_SUCCESS) {
    // The copy has the source's attributes and last write time; it was created now.
    const struct stat& st = source;
    fchmod(out, mode);
    storeAttributes(out, storedAttributes(in) | FILE_ATTRIBUTE_ARCHIVE);
    storeCreationTime(out, now());
    timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out, times);
  }
  close(in);
  close(out);
  if (error != ERROR_SUCCESS) return hdk::failWith(error);
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES) {
  if (pathName) {
    if (auto v = volumeCreateDirectory(pathName)) return *v;
  }
  hdk::ResolvedPath path;
  if (!resolveAny(pathName, path)) return FALSE;
  if (path.exists) return hdk::failWith(ERROR_ALREADY_EXISTS);
  if (mkdir(path.host.c_str(), 0755) != 0) return hdk::failWith(errorFromErrno(errno));
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathName) {
  if (pathName) {
    if (auto v = volumeRemoveDirectory(pathName)) return *v;
  }
  hdk::ResolvedPath path;
  if (!resolveExisting(pathName, path)) return FALSE;
  if (path.isRoot) return hdk::failWith(ERROR_ACCESS_DENIED);
  if (!path.isDirectory) return hdk::failWith(ERROR_DIRECTORY);
  if (rmdir(path.host.c_str()) != 0) return hdk::failWith(errorFromErrno(errno));
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
  if (fileName) {
    if (auto v = volumeGetAttributes(fileName)) return *v;
  }
  hdk::ResolvedPath path;
  if (!resolveExisting(fileName, path)) return INVALID_FILE_ATTRIBUTES;
  DWORD attributes = storedAttributesAt(path.host.c_str());
  if (path.isDirectory) return attributes | FILE_ATTRIBUTE_DIRECTORY;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes) {
  if (fileName) {
    if (auto v = volumeSetAttributes(fileName, attributes)) return *v;
  }
  hdk::ResolvedPath path;
  if (!resolveExisting(fileName, path)) return FALSE;
  if (path.isRoot) return hdk::failWith(ERROR_ACCESS_DENIED);
  if (!storeAttributesAt(path.host.c_str(), attributes)) return hdk::failWith(errorFromErrno(errno));
  return TRUE;
}
