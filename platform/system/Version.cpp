#include <cstring>

#include "hdk/HandheldSettings.h"
#include "win32/system.h"

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  using namespace hdk::settings;
  info->dwMajorVersion = readDword(kOsMajor, kDefaultOsMajor);
  info->dwMinorVersion = readDword(kOsMinor, kDefaultOsMinor);
  info->dwBuildNumber = readDword(kOsBuild, kDefaultOsBuild);
  info->dwPlatformId = VER_PLATFORM_WIN32_CE;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  return TRUE;
}
