// Opening files of the object store and the calls on an open file.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "FileErrors.h"
#include "FileFaults.h"
#include "FileHandles.h"
#include "FileMetadata.h"
#include "FileTime.h"
#include "VolumeFiles.h"
#include "hdk/CePath.h"
#include "hdk/DeviceOpen.h"
#include "hdk/StreamObject.h"
#include "win32/files.h"

using namespace hdk::files;

namespace hdk::files {
HANDLE openDevice(const std::u16string& name, DWORD access, DWORD share);
}

namespace {

HANDLE failOpen(DWORD code) {
  SetLastError(code);
  return INVALID_HANDLE_VALUE;
}

FileIdentity identityOf(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return {};
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flags, HANDLE) {
  if (!fileName) return failOpen(ERROR_INVALID_PARAMETER);
  std::u16string name(fileName);
  if (hdk::isDeviceName(name)) return openDevice(name, access, share);
  if (auto onVolume = volumeCreateFile(name, access, share, disposition, flags)) return *onVolume;
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return failOpen(ERROR_INVALID_PARAMETER);
  if (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)) return failOpen(ERROR_INVALID_PARAMETER);

  // The table's lock spans the whole open, so the share check and the change
  // it allows are one step for every process of the handheld.
  OpenFileTable table;
  if (!table.ok()) return failOpen(ERROR_GEN_FAILURE);
  hdk::ResolvedPath path;
  if (DWORD rc = hdk::resolveCePath(name, path); rc != ERROR_SUCCESS) return failOpen(rc);
  if (path.isDirectory) return failOpen(ERROR_ACCESS_DENIED);

  const bool mayCreate = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
  if (!path.exists && !mayCreate) return failOpen(ERROR_FILE_NOT_FOUND);
  if (path.exists && disposition == CREATE_NEW) return failOpen(ERROR_FILE_EXISTS);
  if (!path.exists && diskFull()) return failOpen(ERROR_DISK_FULL);

  const bool truncate = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
  const bool needsWrite = (access & GENERIC_WRITE) || (path.exists && truncate);
  if (path.exists && needsWrite && (storedAttributesAt(path.host.c_str()) & FILE_ATTRIBUTE_READONLY)) {
    return failOpen(ERROR_ACCESS_DENIED);
  }
  // The descriptor may do more than the handle allows; ReadFile and WriteFile
  // check the handle's access.
  // Write-through: each write is on the storage when WriteFile returns.
  const int mode = needsWrite ? O_RDWR | ((flags & FILE_FLAG_WRITE_THROUGH) ? O_DSYNC : 0) : O_RDONLY;
  bool created = false;
  int fd = -1;
  if (!path.exists) {
    fd = open(path.host.c_str(), mode | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    created = fd >= 0;
    // Made meanwhile by something outside the platform's calls.
    if (!created && errno == EEXIST && disposition == CREATE_NEW) return failOpen(ERROR_FILE_EXISTS);
  }
  if (fd < 0) fd = open(path.host.c_str(), mode | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return failOpen(errorFromErrno(errno));

  auto file = std::make_shared<OpenFile>();
  file->fd = fd;
  file->access = access;
  file->identity = identityOf(fd);
  if (!created && table.conflicts(file->identity, access, share)) return failOpen(ERROR_SHARING_VIOLATION);
  if (truncate && !created && ftruncate(fd, 0) != 0) return failOpen(errorFromErrno(errno));
  if (created || (truncate && disposition == CREATE_ALWAYS)) {
    // A new file, or one that CREATE_ALWAYS makes anew: attributes from the
    // call, archive as for every written file.
    DWORD attributes = (flags & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
    storeAttributes(fd, attributes);
  }
  if (created) storeCreationTime(fd, now());
  file->tableHandle = nextTableHandle();
  table.add(file->tableHandle, file->identity, access, share);
  HANDLE handle = addFile(std::move(file));
  SetLastError(path.exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                           : ERROR_SUCCESS);
  return handle;
}

namespace {

// A large read lands in memory fresh from the system (blocks of 128 KB and
// more are mapped on their own). Taking its pages one fault at a time cost
// more than reading the file, so the pages the file can fill are made
// present in one call first. An advice the system does not take changes
// nothing but the time.
void makePagesPresent(int fd, void* buffer, DWORD toRead) {
  constexpr DWORD kLarge = 128 * 1024;
  if (toRead < kLarge) return;
  struct stat status {};
  const off_t position = lseek(fd, 0, SEEK_CUR);
  if (position < 0 || fstat(fd, &status) != 0 || status.st_size <= position) return;
  const auto filled = static_cast<uintptr_t>(std::min<off_t>(toRead, status.st_size - position));
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (reinterpret_cast<uintptr_t>(buffer) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + filled) & ~(page - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

}  // namespace

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD bytesRead, LPOVERLAPPED) {
  if (bytesRead) *bytesRead = 0;
  if (auto v = findVolumeFile(handle)) {
    if (!(v->access & GENERIC_READ)) return hdk::failWith(ERROR_ACCESS_DENIED);
    std::lock_guard lock(v->mutex);
    DWORD done = 0;
    if (DWORD rc = v->volume->read(v->id, v->position, buffer, toRead, done); rc) return hdk::failWith(rc);
    v->position += done;
    if (bytesRead) *bytesRead = done;
    return TRUE;
  }
  auto file = findFile(handle);
  if (!file) {
    auto stream = hdk::findHandleAs<hdk::StreamObject>(handle);
    if (!stream) return hdk::failWith(ERROR_INVALID_HANDLE);
    DWORD done = 0;
    bool ok = stream->read(buffer, toRead, done);
    if (bytesRead) *bytesRead = done;
    return ok;
  }
  if (!(file->access & GENERIC_READ)) return hdk::failWith(ERROR_ACCESS_DENIED);
  std::lock_guard lock(file->mutex);
  makePagesPresent(file->fd, buffer, toRead);
  DWORD done = 0;
  while (done < toRead) {
    ssize_t n = read(file->fd, static_cast<char*>(buffer) + done, toRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return hdk::failWith(errorFromErrno(errno));
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (bytesRead) *bytesRead = done;
  return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD bytesWritten, LPOVERLAPPED) {
  if (bytesWritten) *bytesWritten = 0;
  if (auto v = findVolumeFile(handle)) {
    if (!(v->access & GENERIC_WRITE)) return hdk::failWith(ERROR_ACCESS_DENIED);
    if (DWORD fault = faultFor(FaultPoint::Write); fault != ERROR_SUCCESS) return hdk::failWith(fault);
    toWrite = writeLength(toWrite);
    std::lock_guard lock(v->mutex);
    DWORD done = 0;
    DWORD rc = v->volume->write(v->id, v->position, buffer, toWrite, done);
    v->position += done;
    if (bytesWritten) *bytesWritten = done;
    return rc ? hdk::failWith(rc) : TRUE;
  }
  auto file = findFile(handle);
  if (!file) {
    auto stream = hdk::findHandleAs<hdk::StreamObject>(handle);
    if (!stream) return hdk::failWith(ERROR_INVALID_HANDLE);
    DWORD done = 0;
    bool ok = stream->write(buffer, deviceWriteLength(toWrite), done);
    if (bytesWritten) *bytesWritten = done;
    return ok;
  }
  if (!(file->access & GENERIC_WRITE)) return hdk::failWith(ERROR_ACCESS_DENIED);
  if (DWORD fault = faultFor(FaultPoint::Write); fault != ERROR_SUCCESS) return hdk::failWith(fault);
  toWrite = writeLength(toWrite);
  std::lock_guard lock(file->mutex);
  DWORD done = 0;
  while (done < toWrite) {
    ssize_t n = write(file->fd, static_cast<const char*>(buffer) + done, toWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (bytesWritten) *bytesWritten = done;
      return hdk::failWith(errorFromErrno(errno));
    }
    done += static_cast<DWORD>(n);
  }
  if (bytesWritten) *bytesWritten = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LPLONG distanceHigh, DWORD method) {
  if (auto v = findVolumeFile(handle)) {
    int64_t move = distanceHigh ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh))
                                                        << 32) |
                                                       static_cast<uint32_t>(distance))
                                : distance;
    std::lock_guard lock(v->mutex);
    int64_t base = 0;
    if (method == FILE_CURRENT) {
      base = int64_t(v->position);
    } else if (method == FILE_END) {
      uint64_t size = 0;
      if (DWORD rc = v->volume->size(v->id, size); rc) {
        SetLastError(rc);
        return INVALID_SET_FILE_POINTER;
      }
      base = int64_t(size);
    } else if (method != FILE_BEGIN) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
    }
    if (base + move < 0) {
      SetLastError(ERROR_NEGATIVE_SEEK);
      return INVALID_SET_FILE_POINTER;
    }
    v->position = uint64_t(base + move);
    if (distanceHigh) *distanceHigh = static_cast<LONG>(v->position >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(v->position & 0xFFFFFFFFu);
  }
  auto file = findFile(handle);
  if (!file) {
    DWORD position = INVALID_SET_FILE_POINTER;
    auto stream = hdk::findHandleAs<hdk::StreamObject>(handle);
    if (!stream) {
      SetLastError(ERROR_INVALID_HANDLE);
    } else if (!stream->seek(distance, method, position)) {
      position = INVALID_SET_FILE_POINTER;
    }
    return position;
  }
  int64_t move = distanceHigh ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh))
                                                      << 32) |
                                                     static_cast<uint32_t>(distance))
                              : distance;
  int whence;
  switch (method) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
  }
  std::lock_guard lock(file->mutex);
  off_t base = whence == SEEK_SET ? 0 : lseek(file->fd, 0, whence);
  if (base + move < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  off_t at = lseek(file->fd, base + move, SEEK_SET);
  if (at < 0) {
    SetLastError(errorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(at) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(static_cast<uint64_t>(at) & 0xFFFFFFFFu);
}

BOOL SetEndOfFile(HANDLE handle) {
  if (auto v = findVolumeFile(handle)) {
    if (!(v->access & GENERIC_WRITE)) return hdk::failWith(ERROR_ACCESS_DENIED);
    std::lock_guard lock(v->mutex);
    if (DWORD rc = v->volume->truncate(v->id, v->position); rc) return hdk::failWith(rc);
    return TRUE;
  }
  auto file = findFile(handle);
  if (!file) return hdk::failWith(ERROR_INVALID_HANDLE);
  if (!(file->access & GENERIC_WRITE)) return hdk::failWith(ERROR_ACCESS_DENIED);
  std::lock_guard lock(file->mutex);
  off_t at = lseek(file->fd, 0, SEEK_CUR);
  if (at < 0 || ftruncate(file->fd, at) != 0) return hdk::failWith(errorFromErrno(errno));
  return TRUE;
}

DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  if (auto v = findVolumeFile(handle)) {
    uint64_t size = 0;
    if (DWORD rc = v->volume->size(v->id, size); rc) {
      SetLastError(rc);
      return INVALID_FILE_SIZE;
    }
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
  }
  auto file = findFile(handle);
  struct stat st;
  if (!file || fstat(file->fd, &st) != 0) {
    SetLastError(file ? errorFromErrno(errno) : ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  auto size = static_cast<uint64_t>(st.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE handle) {
  if (auto v = findVolumeFile(handle)) {
    if (DWORD fault = faultFor(FaultPoint::Flush); fault != ERROR_SUCCESS) return hdk::failWith(fault);
    if (DWORD rc = v->volume->flush(v->id); rc) return hdk::failWith(rc);
    return TRUE;
  }
  auto file = findFile(handle);
  if (!file) {
    auto stream = hdk::findHandleAs<hdk::StreamObject>(handle);
    return stream ? stream->flush() : hdk::failWith(ERROR_INVALID_HANDLE);
  }
  if (DWORD fault = faultFor(FaultPoint::Flush); fault != ERROR_SUCCESS) return hdk::failWith(fault);
  if (fsync(file->fd) != 0) return hdk::failWith(errorFromErrno(errno));
  return TRUE;
}

BOOL GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  if (auto v = findVolumeFile(handle)) {
    FILETIME c, a, w;
    if (DWORD rc = v->volume->times(v->id, c, a, w); rc) return hdk::failWith(rc);
    if (creation) *creation = c;
    if (lastAccess) *lastAccess = a;
    if (lastWrite) *lastWrite = w;
    return TRUE;
  }
  auto file = findFile(handle);
  struct stat st;
  if (!file || fstat(file->fd, &st) != 0) return hdk::failWith(file ? errorFromErrno(errno) : ERROR_INVALID_HANDLE);
  if (creation) *creation = storedCreationTime(file->fd).value_or(fromTimespec(st.st_mtim));
  if (lastAccess) *lastAccess = fromTimespec(st.st_atim);
  if (lastWrite) *lastWrite = fromTimespec(st.st_mtim);
  return TRUE;
}

BOOL SetFileTime(HANDLE handle, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite) {
  if (auto v = findVolumeFile(handle)) {
    if (!(v->access & GENERIC_WRITE)) return hdk::failWith(ERROR_ACCESS_DENIED);
    if (DWORD rc = v->volume->setTimes(v->id, creation, lastAccess, lastWrite); rc) return hdk::failWith(rc);
    return TRUE;
  }
  auto file = findFile(handle);
  if (!file) return hdk::failWith(ERROR_INVALID_HANDLE);
  if (!(file->access & GENERIC_WRITE)) return hdk::failWith(ERROR_ACCESS_DENIED);
  if (creation && !storeCreationTime(file->fd, *creation)) return hdk::failWith(errorFromErrno(errno));
  if (lastAccess || lastWrite) {
    timespec times[2];
    times[0] = lastAccess ? toTimespec(*lastAccess) : timespec{0, UTIME_OMIT};
    times[1] = lastWrite ? toTimespec(*lastWrite) : timespec{0, UTIME_OMIT};
    if (futimens(file->fd, times) != 0) return hdk::failWith(errorFromErrno(errno));
  }
  return TRUE;
}
