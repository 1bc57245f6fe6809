#include "ControlPanel.h"

#include "hdk/Text.h"
#include "win32/cpl.h"
#include "win32/modules.h"
#include "win32/user.h"

namespace hdk::ctlpnl {
namespace {

constexpr const WCHAR* kWindowClass = u"CtlPnlClass";

std::u16string_view trimmed(std::u16string_view text) {
  const size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// The control panel's window: the applets' dialogs are owned by it, and it
// is never shown.
HWND createPanelWindow() {
  WNDCLASSW info{};
  info.lpfnWndProc = DefWindowProcW;
  info.lpszClassName = kWindowClass;
  RegisterClassW(&info);
  return CreateWindowExW(0, kWindowClass, u"Control Panel", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

bool parseCommandLine(std::u16string_view line, std::u16string& file, int& index) {
  line = trimmed(line);
  index = 0;
  std::u16string_view rest;
  if (!line.empty() && line.front() == u'"') {
    const size_t close = line.find(u'"', 1);
    if (close == std::u16string_view::npos) return false;
    file = std::u16string(line.substr(1, close - 1));
    rest = trimmed(line.substr(close + 1));
  } else {
    const size_t comma = line.find(u',');
    file = std::u16string(trimmed(line.substr(0, comma)));
    rest = comma == std::u16string_view::npos ? std::u16string_view() : line.substr(comma);
  }
  if (file.empty()) return false;
  if (rest.empty()) return true;
  if (rest.front() != u',') return false;
  rest = trimmed(rest.substr(1));
  if (rest.empty() || rest.size() > 3) return false;
  for (char16_t c : rest) {
    if (c < u'0' || c > u'9') return false;
    index = index * 10 + (c - u'0');
  }
  return true;
}

int runControlPanel(std::u16string_view commandLine) {
  std::u16string file;
  int index = 0;
  if (!parseCommandLine(commandLine, file, index)) return 2;
  HMODULE applet = LoadLibraryW(file.c_str());
  if (!applet) return 1;
  auto entry = reinterpret_cast<APPLET_PROC>(GetProcAddress(applet, "CPlApplet"));
  HWND panel = entry ? createPanelWindow() : nullptr;
  int result = 1;
  if (entry && entry(panel, CPL_INIT, 0, 0) != 0) {
    if (index < entry(panel, CPL_GETCOUNT, 0, 0)) {
      NEWCPLINFO info{};
      info.dwSize = sizeof info;
      entry(panel, CPL_NEWINQUIRE, index, reinterpret_cast<LPARAM>(&info));
      entry(panel, CPL_DBLCLK, index, info.lData);
      entry(panel, CPL_STOP, index, info.lData);
      result = 0;
    }
    entry(panel, CPL_EXIT, 0, 0);
  }
  if (panel) DestroyWindow(panel);
  FreeLibrary(applet);
  return result;
}

}  // namespace hdk::ctlpnl
