#include "ControlPanel.h"

#include <vector>

#include "hdk/Shell.h"
#include "hdk/Text.h"
#include "win32/cpl.h"
#include "win32/files.h"
#include "win32/input.h"
#include "win32/process.h"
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

// An applet of Settings: its library in \Windows and its index there.
struct AppletEntry {
  std::u16string file;
  int index = 0;
  std::u16string name;
  HICON icon = nullptr;  // the applet's, kept by the process after the library goes
};

// Every applet of the libraries in \Windows, as each names itself.
std::vector<AppletEntry> appletsOfWindows() {
  std::vector<AppletEntry> applets;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(u"\\Windows\\*.cpl", &found);
  if (find == INVALID_HANDLE_VALUE) return applets;
  std::vector<std::u16string> files;
  do {
    files.push_back(found.cFileName);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  for (const auto& file : files) {
    HMODULE library = LoadLibraryW(file.c_str());
    auto entry = library ? reinterpret_cast<APPLET_PROC>(GetProcAddress(library, "CPlApplet")) : nullptr;
    if (entry && entry(nullptr, CPL_INIT, 0, 0) != 0) {
      const int count = static_cast<int>(entry(nullptr, CPL_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        NEWCPLINFO info{};
        info.dwSize = sizeof info;
        entry(nullptr, CPL_NEWINQUIRE, i, reinterpret_cast<LPARAM>(&info));
        applets.push_back({file, i, info.szName[0] ? std::u16string(info.szName) : file, info.hIcon});
      }
      entry(nullptr, CPL_EXIT, 0, 0);
    }
    if (library) FreeLibrary(library);
  }
  return applets;
}

// Settings: the applets in a list; a tap on one starts the control panel
// with it, as a process of its own, and Settings stays beneath.
int runSettings() {
  const std::vector<AppletEntry> applets = appletsOfWindows();
  HWND window = shell::openListWindow(u"Settings", [&applets](HWND, int row) {
    if (row < 0 || row >= static_cast<int>(applets.size())) return;
    const AppletEntry& applet = applets[static_cast<size_t>(row)];
    std::u16string arguments = u"\"" + applet.file + u"\"," + fromUtf8(std::to_string(applet.index));
    PROCESS_INFORMATION started{};
    if (CreateProcessW(u"ctlpnl", arguments.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started)) {
      CloseHandle(started.hThread);
      CloseHandle(started.hProcess);
    }
  });
  if (!window) return 1;
  std::vector<shell::ListRow> rows;
  for (const auto& applet : applets) rows.push_back({applet.name, u"", applet.icon});
  shell::setListRows(window, u"Tap an item to change its settings.", rows);
  MSG message;
  while (IsWindow(window) && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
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
  if (trimmed(commandLine).empty()) return runSettings();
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
      // Started by a tap in another program (Settings, the status strip's
      // menu), the applet's window comes up in front of that program, with
      // its own caption in the title bar: the panel holds the foreground
      // for it until it shows.
      SetForegroundWindow(panel);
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
