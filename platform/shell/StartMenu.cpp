// The shell's Start menu: the title bar's Start button posts its window, which
// shows the menu at the top left of the screen and carries out the choice.
// The file explorer lives on the same thread.
#include <algorithm>
#include <memory>
#include <mutex>

#include "hdk/CePath.h"
#include "hdk/Shell.h"
#include "hdk/Text.h"
#include "hdk/TitleBar.h"
#include "win32/files.h"
#include "win32/input.h"
#include "win32/kernel.h"
#include "win32/menus.h"
#include "win32/messagebox.h"
#include "win32/shellapi.h"
#include "win32/shellfolders.h"

// The help message a program gets from the Start menu's Help.
#ifndef WM_HELP
#define WM_HELP 0x0053
#endif

namespace hdk::shell {
namespace {

enum Command : UINT { kFileExplorer = 1, kSettings = 2, kHelp = 3, kFirstShortcut = 100 };

struct Entry {
  std::u16string name;
  std::u16string path;
  bool folder = false;
  DWORD size = 0;
};

std::u16string pathIn(const std::u16string& folder, const std::u16string& name) {
  return folder == u"\\" ? folder + name : folder + u"\\" + name;
}

// The folder's entries: folders first, each group in name order.
std::vector<Entry> entriesOf(const std::u16string& folder, const std::u16string& pattern = u"*") {
  std::vector<Entry> entries;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pathIn(folder, pattern).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::u16string name = found.cFileName;
    if (name == u"." || name == u"..") continue;
    entries.push_back({name, pathIn(folder, name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       found.nFileSizeLow});
  } while (FindNextFileW(find, &found));
  FindClose(find);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    return foldCase(a.name) < foldCase(b.name);
  });
  return entries;
}

// Opens a program, shortcut or document as a tap on it does; a failure is
// told on the screen.
void open(const std::u16string& path, const std::u16string& parameters = {}) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.lpFile = path.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.nShow = SW_SHOW;
  if (ShellExecuteExW(&info)) return;
  const size_t slash = path.rfind(u'\\');
  const std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  MessageBoxW(nullptr, (u"Cannot open " + name + u": it is missing or is not a program.").c_str(), name.c_str(),
              MB_OK | MB_ICONERROR);
}

// The file explorer: a tap on a folder opens it, on ".." its parent, on a
// file opens the file.
class FileExplorer {
 public:
  static void openAt(const std::u16string& folder) {
    auto explorer = std::make_shared<FileExplorer>();
    HWND window = openListWindow(u"File Explorer", [explorer](HWND w, int row) { explorer->chosen(w, row); });
    if (window) explorer->show(window, folder);
  }

 private:
  void show(HWND window, const std::u16string& folder) {
    folder_ = folder;
    entries_ = entriesOf(folder);
    std::vector<ListRow> rows;
    if (folder_ != u"\\") rows.push_back({u"..", u""});
    for (const Entry& e : entries_) rows.push_back({e.name, e.folder ? u"folder" : sizeText(e.size)});
    setListRows(window, folder_ == u"\\" ? u"My Device" : folder_, rows);
  }

  void chosen(HWND window, int row) {
    if (folder_ != u"\\" && row-- == 0) {
      const size_t slash = folder_.rfind(u'\\');
      show(window, slash == 0 ? u"\\" : folder_.substr(0, slash));
      return;
    }
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    const Entry entry = entries_[static_cast<size_t>(row)];
    if (entry.folder) show(window, entry.path);
    else open(entry.path);
  }

  static std::u16string sizeText(DWORD size) {
    return fromUtf8(size < 1024 ? std::to_string(size) + " B" : std::to_string((size + 1023) / 1024) + " KB");
  }

  std::u16string folder_;
  std::vector<Entry> entries_;
};

std::u16string shortcutName(const std::u16string& file) {
  return file.size() > 4 ? file.substr(0, file.size() - 4) : file;
}

void showStartMenu(HWND host) {
  // Help goes to the program in front, not to the menu.
  const HWND front = GetForegroundWindow();
  WCHAR folder[MAX_PATH] = {};
  std::vector<Entry> shortcuts;
  if (SHGetSpecialFolderPath(nullptr, folder, CSIDL_STARTMENU, FALSE)) shortcuts = entriesOf(folder, u"*.lnk");
  std::erase_if(shortcuts, [](const Entry& e) { return e.folder; });
  HMENU menu = CreatePopupMenu();
  for (size_t i = 0; i < shortcuts.size(); ++i) {
    AppendMenuW(menu, MF_STRING, kFirstShortcut + i, shortcutName(shortcuts[i].name).c_str());
  }
  if (!shortcuts.empty()) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kFileExplorer, u"File Explorer");
  AppendMenuW(menu, MF_STRING, kSettings, u"Settings");
  AppendMenuW(menu, MF_STRING, kHelp, u"Help");
  const UINT command = static_cast<UINT>(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, 0,
                                                        GetSystemMetrics(SM_CYCAPTION), 0, host, nullptr));
  DestroyMenu(menu);
  switch (command) {
    case 0: break;
    case kFileExplorer: FileExplorer::openAt(u"\\"); break;
    case kSettings: open(u"ctlpnl.exe"); break;
    case kHelp:
      if (front && IsWindow(front)) PostMessageW(front, WM_HELP, 0, 0);
      break;
    default:
      if (command - kFirstShortcut < shortcuts.size()) open(shortcuts[command - kFirstShortcut].path);
      break;
  }
}

bool gMenuShown = false;

LRESULT hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && wParam == titlebar::kStartButtonTapped) {
    // A second tap while the menu is up closes it (the menu's own loop
    // takes that tap); a late one is not a second menu.
    if (!gMenuShown) {
      gMenuShown = true;
      showStartMenu(window);
      gMenuShown = false;
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int runStartMenu(HANDLE ready) {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW info{};
    info.lpfnWndProc = hostProcedure;
    info.lpszClassName = titlebar::kStartMenuClass;
    RegisterClassW(&info);
  });
  // Never shown: it is the address of the Start button's taps.
  HWND host = CreateWindowExW(WS_EX_NOACTIVATE, titlebar::kStartMenuClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, nullptr, nullptr);
  if (ready) SetEvent(ready);
  if (!host) return 1;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DestroyWindow(host);
  return static_cast<int>(message.wParam);
}

}  // namespace hdk::shell
