// The C runtime's file open on CE paths.
#include <sys/stat.h>

#include <cerrno>

#include "OpenFileTable.h"

#include "hdk/CePath.h"
#include "hdk/Text.h"
#include "win32/files.h"

FILE* _wfopen(const WCHAR* fileName, const WCHAR* mode) {
  if (!fileName || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  const std::string narrowMode = hdk::toUtf8(mode);
  if (narrowMode.empty()) {
    errno = EINVAL;
    return nullptr;
  }
  hdk::ResolvedPath path;
  DWORD rc = hdk::resolveCePath(fileName, path);
  if (rc != ERROR_SUCCESS) {
    SetLastError(rc);
    errno = rc == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
    return nullptr;
  }
  if (path.isDirectory) {
    errno = EISDIR;
    return nullptr;
  }
  // The C runtime opens sharing reading and writing: it respects the share
  // modes of the handheld's open files, though its own open is not recorded.
  if (path.exists) {
    const bool writes = narrowMode.find_first_of("wa+") != std::string::npos;
    const bool reads = narrowMode[0] == 'r' || narrowMode.find('+') != std::string::npos;
    hdk::files::OpenFileTable table;
    struct stat st;
    if (table.ok() && stat(path.host.c_str(), &st) == 0 &&
        table.conflicts({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)},
                        (reads ? GENERIC_READ : 0) | (writes ? GENERIC_WRITE : 0), FILE_SHARE_READ | FILE_SHARE_WRITE)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      errno = EACCES;
      return nullptr;
    }
  }
  // The C runtime's "t" (text mode) has no meaning on the host.
  std::string hostMode;
  for (char c : narrowMode) {
    if (c != 't') hostMode += c;
  }
  return std::fopen(path.host.c_str(), hostMode.c_str());
}
