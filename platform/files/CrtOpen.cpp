// The C runtime's file open on CE paths.
#include <cerrno>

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
  // The C runtime's "t" (text mode) has no meaning on the host.
  std::string hostMode;
  for (char c : narrowMode) {
    if (c != 't') hostMode += c;
  }
  return std::fopen(path.host.c_str(), hostMode.c_str());
}
