#include "NamedObjects.h"
#include "RegistrySubkeyIterator.h"
#include "win32/strings.h"

namespace {

// The multiplexer driver's key; its entry under "Drivers\Active" names it.
constexpr WCHAR kMultiplexerKey[] = u"Drivers\\BuiltIn\\RQM";
constexpr DWORD kKeyTextBytes = 512;

}  // namespace

bool IsMultiplexerDriverActive() {
  RegistryKey active(HKEY_LOCAL_MACHINE, u"Drivers\\Active");
  RegistrySubkeyIterator entry(active);
  while (entry.next()) {
    WCHAR key[kKeyTextBytes / sizeof(WCHAR) + 1] = {};
    DWORD size = kKeyTextBytes;
    if (entry.getValue(u"Key", key, size) == 0) continue;
    if (lstrcmpiW(key, kMultiplexerKey) == 0) return true;
  }
  return false;
}
