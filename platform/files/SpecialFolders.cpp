#include <cstring>
#include <string>

#include "FileErrors.h"
#include "hdk/CePath.h"
#include "win32/files.h"
#include "win32/shellfolders.h"

namespace {

const char16_t* folderPath(int folder) {
  switch (folder) {
    case CSIDL_PROGRAMS: return u"\\Windows\\Start Menu\\Programs";
    case CSIDL_PERSONAL: return u"\\My Documents";
    case CSIDL_STARTUP: return u"\\Windows\\StartUp";
    case CSIDL_STARTMENU: return u"\\Windows\\Start Menu";
    case CSIDL_WINDOWS: return u"\\Windows";
    case CSIDL_PROGRAM_FILES: return u"\\Program Files";
    default: return nullptr;
  }
}

}  // namespace

BOOL SHGetSpecialFolderPath(void*, LPWSTR path, int folder, BOOL create) {
  const char16_t* ce = folderPath(folder);
  if (!path || !ce) return hdk::failWith(ERROR_INVALID_PARAMETER);
  if (create) {
    hdk::ResolvedPath resolved;
    DWORD rc = hdk::resolveCePath(ce, resolved);
    if (rc != ERROR_SUCCESS) return hdk::failWith(rc);
    if (!resolved.exists && !CreateDirectoryW(ce, nullptr)) return FALSE;
  }
  std::u16string text(ce);
  std::memcpy(path, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return TRUE;
}
