// An applet that writes each message it gets into the registry
// (HKEY_LOCAL_MACHINE "Test\Applet", value "Messages"), so a test can see
// how the control panel drove it from another process.
#include <string>

#include "hdk/ModuleExports.h"
#include "hdk/Text.h"
#include "win32/cpl.h"
#include "win32/registry.h"

namespace {

void record(const std::string& line) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Test\\Applet", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  WCHAR before[512] = {};
  DWORD size = sizeof before - sizeof(WCHAR);
  RegQueryValueExW(key, u"Messages", nullptr, nullptr, reinterpret_cast<BYTE*>(before), &size);
  const std::u16string text = std::u16string(before) + hdk::fromUtf8(line) + u" ";
  RegSetValueExW(key, u"Messages", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
}

}  // namespace

LONG CPlApplet(HWND window, UINT message, LPARAM parameter1, LPARAM parameter2) {
  switch (message) {
    case CPL_INIT:
      record(IsWindow(window) ? "init" : "init-without-window");
      return 1;
    case CPL_GETCOUNT:
      record("count");
      return 2;
    case CPL_NEWINQUIRE: {
      auto* info = reinterpret_cast<NEWCPLINFO*>(parameter2);
      record("inquire:" + std::to_string(parameter1));
      info->lData = 40 + static_cast<LONG>(parameter1);
      return 0;
    }
    case CPL_DBLCLK:
      record("dblclk:" + std::to_string(parameter1) + ":" + std::to_string(parameter2));
      return 0;
    default:
      record(std::to_string(message));
      return 0;
  }
}

HDK_EXPORT_TABLE(HDK_EXPORT("CPlApplet", CPlApplet));
