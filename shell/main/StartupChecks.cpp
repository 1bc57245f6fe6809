#include "StartupChecks.h"

#include <iterator>

#include "Folders.h"
#include "JacketRegistry.h"
#include "Language.h"
#include "win32/files.h"
#include "win32/hostutil.h"
#include "win32/kernel.h"
#include "win32/modules.h"
#include "win32/registry.h"
#include "win32/strings.h"

namespace {

constexpr DWORD kLibraryWaitMs = 10000;
constexpr DWORD kLibraryPollMs = 200;

// The bare file name of a path.
const WCHAR* bareName(const WCHAR* path) {
  const WCHAR* name = path;
  for (const WCHAR* c = path; *c; ++c) {
    if (*c == u'\\') name = c + 1;
  }
  return name;
}

}  // namespace

void DeleteSetAsideLanguageFile() {
  WCHAR path[MAX_PATH];
  wsprintfW(path, u"%s\\__%sOld__", GetFolderPath(FOLDER_WINDOWS),
            bareName(GetLanguageModulePath(LANGMOD_CHANMUX, true)));
  DeleteFileW(path);
}

bool CleanUpModemEntries() {
  HKEY modems = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"ExtModems", 0, 0, &modems) == ERROR_SUCCESS) {
    RegDeleteKeyW(modems, u"Pellam");
    RegCloseKey(modems);
  }
  HKEY own = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kModemEntryKey, 0, 0, &own) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  const bool typed = RegQueryValueExW(own, u"DeviceType", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
  RegCloseKey(own);
  if (typed) return false;
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kModemEntryKey);
  RebootHandheld();
  return true;
}

bool WaitForGsmLibraryFile() {
  for (DWORD tries = kLibraryWaitMs / kLibraryPollMs; tries > 0; --tries) {
    if (FileExists()) return true;
    Sleep(kLibraryPollMs);
  }
  HKEY installed = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\AdvancedCPL\\DM", 0, 0, &installed) ==
      ERROR_SUCCESS) {
    RegDeleteValueW(installed, u"IDs");
    RegCloseKey(installed);
  }
  DeleteFileW(u"\\Windows\\Autoremove.exe");
  return false;
}

void RebootHandheld() {
  HMODULE library = LoadLibraryW(u"hostutil.dll");
  if (!library) return;
  if (auto reboot = reinterpret_cast<PFN_PPC_REBOOT>(GetProcAddress(library, u"PPC_REBOOT"))) reboot(0);
  FreeLibrary(library);
}
