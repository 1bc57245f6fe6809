// The road's steps and the fixture that walks them: the desktop side joined
// over the link, the fresh handheld under its supervisor, the install, the
// PIN, calls and messages, each step named so that a failure says where the
// road broke. A road test program includes this once; the programs it starts
// are those of the tree its build names (SUPERVISOR, KILNAPP_PATH,
// RAPI_HOST_PATH, PLATFORM_LIBRARIES; CARRIED, the deliverables as its
// desktop updater carries them; PLATFORM_ROM, the folder of its platform
// library, which the desktop's programs load as the handheld's do).
#pragma once

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CarriedFiles.h"
#include "ChildProcess.h"
#include "DesktopTesting.h"
#include "DiagnosticsScreen.h"
#include "Folders.h"
#include "FreshHandheld.h"
#include "HandheldProcess.h"
#include "MainProgramFixture.h"
#include "ScreenTaps.h"
#include "NetworkControl.h"
#include "PhoneTestSupport.h"
#include "ScriptedMessageBoxes.h"
#include "SharedWindows.h"
#include "SmsScreen.h"
#include "StatusStripMenu.h"
#include "TempDevice.h"
#include "hdk/CePath.h"
#include "hdk/Device.h"
#include "hdk/DeviceLog.h"
#include "hdk/Input.h"
#include "hdk/RasLink.h"
#include "hdk/ScreenSize.h"
#include "hdk/Text.h"
#include "hdk/TitleBar.h"
#include "win32/commctrl.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/pimstore.h"
#include "win32/process.h"
#include "win32/ras.h"
#include "win32/registry.h"

namespace roadtest {

namespace fs = std::filesystem;
using shelltest::MainProgramFixture;
using shelltest::waitUntil;

constexpr auto kBoot = std::chrono::seconds(300);

inline bool exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline bool shows(const std::u16string& className, const std::u16string& text,
           std::chrono::milliseconds bound = std::chrono::seconds(60)) {
  return waitUntil([&] { return MainProgramFixture::findWindow(className, text) != nullptr; }, bound);
}

// Until `done` holds (bounded); meanwhile a person at the handheld taps OK on
// each restart the installer announces, as it waits for that tap.
template <typename Done>
inline bool untilTappingRestarts(Done done, std::chrono::milliseconds bound = kBoot) {
  return waitUntil([&] {
    for (const auto& box : hdk::testing::messageBoxesOnScreen()) {
      if (box.text.find(u"rebooted") != std::u16string::npos) {
        EXPECT_TRUE(hdk::testing::answerMessageBox(box.text, u"OK"));
      }
    }
    return done();
  }, bound);
}

inline bool logged(const char* text) { return HandheldProcess::countInLog(text) >= 1; }

// Waits until the network's answer to `command` holds `text`.
inline bool networkShows(const std::string& command, const std::string& text) {
  return waitUntil([&] { return network(command).find(text) != std::string::npos; });
}

// Whether the handheld's file holds the text (as the library stores texts,
// UTF-16).
inline bool fileHolds(const std::u16string& cePath, const std::u16string& text) {
  hdk::ResolvedPath file;
  if (hdk::resolveCePath(cePath, file) != 0) return false;
  std::ifstream in(file.host, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return content.find(std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2)) != std::string::npos;
}

constexpr char16_t kSoftwareMap[] = u"\\Velmor Disk\\Package.txt";

// A file of the handheld read and written through its own file system, so
// that either form of the jacket disk serves.
inline std::string readHandheldFile(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text(65536, '\0');
  DWORD read = 0;
  if (!ReadFile(file, text.data(), DWORD(text.size()), &read, nullptr)) read = 0;
  CloseHandle(file);
  text.resize(read);
  return text;
}

inline bool writeHandheldFile(const std::u16string& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
  return CloseHandle(file) && ok;
}

// The handheld's contact store, opened as the desktop's synchronisation
// opens it; `use` gets its contacts folder's items.
template <typename Use>
inline bool withContacts(Use use) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  CLSID clsid{};
  IPOutlookApp* app = nullptr;
  bool done = false;
  if (CLSIDFromProgID(u"PocketOutlook.Application", &clsid) == S_OK &&
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, reinterpret_cast<void**>(&app)) == S_OK) {
    app->Logon(nullptr);
    IFolder* folder = nullptr;
    IPOutlookItemCollection* items = nullptr;
    if (app->GetDefaultFolder(olFolderContacts, &folder) == S_OK && folder->get_Items(&items) == S_OK) {
      done = use(items);
    }
    if (items) items->Release();
    if (folder) folder->Release();
    app->Logoff();
    app->Release();
  }
  CoUninitialize();
  return done;
}

inline bool saveContact(const char16_t* last, const char16_t* first, const char16_t* mobile) {
  return withContacts([&](IPOutlookItemCollection* items) {
    IContact* contact = nullptr;
    if (items->Add(&contact) != S_OK) return false;
    contact->put_LastName(last);
    contact->put_FirstName(first);
    contact->put_MobileTelephoneNumber(mobile);
    const bool saved = contact->Save() == S_OK;
    contact->Release();
    return saved;
  });
}

inline int contactCount() {
  int count = -1;
  withContacts([&](IPOutlookItemCollection* items) { return items->get_Count(&count) == S_OK; });
  return count;
}

// Whether a program of the handheld is kept from making a file on the disk
// of the jacket's flash.
inline bool flashDiskProtected() {
  HANDLE file = CreateFileW(u"\\Velmor Disk\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    DeleteFileW(u"\\Velmor Disk\\new.txt");
  }
  return error == ERROR_WRITE_PROTECT;
}

inline uint32_t handleOf(HWND window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }

// The shown windows of another process whose ancestor is `top`, by class and
// text, with their places on the screen, top first.
inline std::vector<std::pair<HWND, RECT>> shownIn(HWND top, const std::u16string& className, const std::u16string& text) {
  std::vector<std::pair<HWND, RECT>> found;
  for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
    if (record.className != className || record.title != text || !(record.style & WS_VISIBLE)) continue;
    RECT rect{record.rect[0], record.rect[1], record.rect[2], record.rect[3]};
    bool inside = false;
    for (uint32_t parent = record.parent; parent && !inside;) {
      const auto above = hdk::user::SharedWindows::find(parent);
      if (!above || !(above->style & WS_VISIBLE)) break;
      rect.left += above->rect[0];
      rect.right += above->rect[0];
      rect.top += above->rect[1];
      rect.bottom += above->rect[1];
      inside = parent == handleOf(top);
      parent = (above->style & WS_CHILD) ? above->parent : 0;
    }
    if (inside) found.emplace_back(reinterpret_cast<HWND>(static_cast<uintptr_t>(handle)), rect);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second.top < b.second.top; });
  return found;
}

// A shown top-level window titled `title` (not `other`) that holds a shown
// window of `className` and `text`, with that window's place; waited for.
// (A sheet's command bar is a top-level window with the sheet's title.)
inline HWND windowHolding(const std::u16string& title, const std::u16string& className, const std::u16string& text,
                   RECT& place, HWND other = nullptr) {
  HWND found = nullptr;
  waitUntil([&] {
    for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
      HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(handle));
      if (record.title != title || window == other || (record.style & WS_CHILD) || !(record.style & WS_VISIBLE)) {
        continue;
      }
      const auto inside = shownIn(window, className, text);
      if (inside.empty()) continue;
      place = inside.front().second;
      found = window;
      return true;
    }
    return false;
  });
  return found;
}

// The network's index of the first call it lists.
inline std::string firstCallIndex() {
  const std::string calls = network("calls");
  if (calls.rfind("ok ", 0) != 0) return {};
  return calls.substr(3, calls.find(',') - 3);
}

// Whether the connection's dial-up settings for the multiplexer are stored
// (the 644-byte block under its phone-book entry).
inline bool connectionStored(const std::u16string& name) {
  HKEY entry = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, (u"Comm\\RasBook\\" + name).c_str(), 0, KEY_READ, &entry) != ERROR_SUCCESS) {
    return false;
  }
  DWORD size = 0;
  const LONG result = RegQueryValueExW(entry, u"HDDevCfg", nullptr, nullptr, nullptr, &size);
  RegCloseKey(entry);
  return result == ERROR_SUCCESS && size == 644;
}

using shelltest::tapTitleOk;

// The launcher brought to the front through the status strip's menu, as a
// person does from any window.
inline bool backTo(HWND launcher) {
  return waitUntil([&] {
    if (GetForegroundWindow() == launcher) return true;
    shelltest::chooseFromStatusStripMenu(0);
    return waitUntil([&] { return GetForegroundWindow() == launcher; }, std::chrono::seconds(5));
  }, std::chrono::seconds(90));
}

// A key of the handheld's d-pad pressed and let go.
inline void press(UINT key) {
  hdk::input::key(key, true);
  hdk::input::key(key, false);
}

// The rows of the file explorer's listing of `folder` as it shows them: ".."
// below the root, then the folders, then the files, each group in name order.
inline std::vector<std::u16string> explorerRows(const std::u16string& folder) {
  std::vector<std::pair<bool, std::u16string>> entries;  // a file?, its name
  WIN32_FIND_DATAW found;
  const std::u16string pattern = (folder == u"\\" ? folder : folder + u"\\") + u"*";
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  while (find != INVALID_HANDLE_VALUE) {
    const std::u16string name = found.cFileName;
    if (name != u"." && name != u"..") entries.emplace_back(!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY), name);
    if (!FindNextFileW(find, &found)) break;
  }
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? b.first : hdk::foldCase(a.second) < hdk::foldCase(b.second);
  });
  std::vector<std::u16string> rows;
  if (folder != u"\\") rows.push_back(u"..");
  for (const auto& entry : entries) rows.push_back(entry.second);
  return rows;
}

// Opens a file as a person does without a shortcut to it: File Explorer from
// the Start menu, then from the root each folder of `names` and the file
// itself, each chosen with the d-pad (up to the first row, down to its row,
// action) once the explorer shows the folder above it.
inline ::testing::AssertionResult openFromFileExplorer(const std::vector<std::u16string>& names) {
  constexpr RECT start = hdk::titlebar::kStartButton;
  RECT menu{};
  // The Start button shows once no full-screen window hides it (the product
  // information's screen has just closed).
  if (!waitUntil([] { return hdk::titlebar::startButtonShown(); }) ||
      !MainProgramFixture::tapAt((start.left + start.right) / 2, (start.top + start.bottom) / 2) ||
      !waitUntil([&] { return MainProgramFixture::findWindow(u"PopupMenu", u"", &menu) != nullptr; })) {
    return ::testing::AssertionFailure() << "no Start menu; the Start button shown: "
                                         << hdk::titlebar::startButtonShown();
  }
  // The Start menu's rows: a shortcut's for each of \Windows\Start Menu, a
  // separator (7 pixels) after them, then File Explorer, Settings and Help;
  // a frame pixel above and below.
  int shortcuts = 0;
  for (const auto& name : explorerRows(u"\\Windows\\Start Menu")) {
    shortcuts += name.size() > 4 && hdk::foldCase(name.substr(name.size() - 4)) == u".lnk";
  }
  const int separator = shortcuts > 0 ? 7 : 0;
  const int rowHeight = (menu.bottom - menu.top - 2 - separator) / (shortcuts + 3);
  const int explorerTop = menu.top + 1 + shortcuts * rowHeight + separator;
  if (!MainProgramFixture::tapAt((menu.left + menu.right) / 2, explorerTop + rowHeight / 2)) {
    return ::testing::AssertionFailure() << "File Explorer not tapped in the Start menu";
  }
  HWND explorer = nullptr;
  if (!waitUntil([&] {
        explorer = MainProgramFixture::findWindow(u"HHListWindow", u"File Explorer");
        return explorer && GetForegroundWindow() == explorer;
      })) {
    return ::testing::AssertionFailure() << "no File Explorer in front: " << explorer;
  }
  // The explorer's heading names the folder it shows.
  const auto shows = [&](const std::u16string& heading) {
    for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
      if (record.parent == handleOf(explorer) && hdk::foldCase(record.title) == hdk::foldCase(heading)) return true;
    }
    return false;
  };
  std::u16string folder = u"\\";
  for (const auto& name : names) {
    if (!waitUntil([&] { return shows(folder == u"\\" ? u"My Device" : folder); })) {
      return ::testing::AssertionFailure() << "the explorer does not show " << hdk::toUtf8(folder);
    }
    const auto rows = explorerRows(folder);
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const auto& row) {
      return hdk::foldCase(row) == hdk::foldCase(name);
    });
    if (at == rows.end()) return ::testing::AssertionFailure() << "no " << hdk::toUtf8(name);
    for (size_t i = 0; i < rows.size(); ++i) press(VK_UP);
    for (auto i = rows.begin(); i != at; ++i) press(VK_DOWN);
    press(VK_RETURN);
    folder = (folder == u"\\" ? folder : folder + u"\\") + *at;
  }
  return ::testing::AssertionSuccess();
}

// Taps the window once it shows, as a person taps a key once it is there:
// on a loaded handheld the PIN screen's keys were once not found right after
// its text showed. A button is tapped once it is no longer grey: the
// resetter's Cancel is disabled while its start-up query runs, and a tap then
// does nothing.
inline bool tapCaption(const std::u16string& className, const std::u16string& caption) {
  return waitUntil([&] {
    HWND window = MainProgramFixture::findWindow(className, caption);
    return window && IsWindowEnabled(window) && MainProgramFixture::tap(window);
  });
}

// Taps at a place of the launcher until the window `title` opens: the
// launcher acts once the library reports the network's service.
inline bool openFromLauncher(const RECT& launcher, int x, int y, const std::u16string& className,
                      const std::u16string& title) {
  return waitUntil([&] {
    MainProgramFixture::tapAt(launcher.left + x, launcher.top + y);
    return shows(className, title, std::chrono::seconds(5));
  }, std::chrono::seconds(90));
}

// The lines of a software map that name files, in sorted order.
inline std::vector<std::string> namedFiles(const std::string& map) {
  std::vector<std::string> names;
  std::stringstream in(map);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') names.push_back(line);
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string readHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The size of the handheld's file, -1 when it cannot be opened.
inline int64_t handheldFileSize(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  const DWORD size = GetFileSize(file, nullptr);
  CloseHandle(file);
  return size;
}

// The files the release puts on the jacket's disk, each by its path below
// the disk (backslashes) with the size the updater carries it with.
inline std::vector<std::pair<std::string, uintmax_t>> carriedOnTheDisk() {
  std::vector<std::pair<std::string, uintmax_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(CARRIED)) {
    if (!entry.is_regular_file()) continue;
    const auto carried = kilnapp::CarriedFileFor(fs::relative(entry.path(), CARRIED).generic_string());
    // "[JACKET_DIR]\..." on the disk.
    if (carried && !carried->installName.empty()) files.emplace_back(carried->installName.substr(13), entry.file_size());
  }
  return files;
}

// The desktop side as `tools/hdk run --desktop` starts it: the handheld's
// remote-call host serving the link, and the desktop updater in an
// environment of its own (a folder beside the handheld's) joined to the
// handheld, on the desktop's screen. Installed as FKiln.exe, the updater's
// wizard goes on by itself wherever its pages allow; the person clicks only
// where a page waits.
class DesktopSide {
 public:
  DesktopSide() : folder_(hdk::deviceDirectory().string() + ".desktop") {}
  ~DesktopSide() {
    updater_.reset();
    host_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  DesktopSide(const DesktopSide&) = delete;
  DesktopSide& operator=(const DesktopSide&) = delete;

  bool start() {
    std::error_code error;
    fs::create_directories(folder_ / "fs" / "Windows", error);
    fs::create_directories(folder_ / "run", error);
    if (!hdk::makeDesktopScreen(folder_)) return false;
    // The updater runs from the desktop's own disk, as installed there (a
    // link to the built file where the two share a disk: it is large).
    const fs::path program = folder_ / "fs" / "FKiln.exe";
    fs::create_hard_link(KILNAPP_PATH, program, error);
    if (error) fs::copy_file(KILNAPP_PATH, program, error);
    if (error) return false;
    // Each finds its libraries in its own folder, then among the platform's
    // of its own tree (which need not be this test's).
    const auto libraries = [](const fs::path& of) {
      return "LD_LIBRARY_PATH=" + of.parent_path().string() + ":" PLATFORM_ROM;
    };
    host_ = std::make_unique<hdk::testing::ChildProcess>(RAPI_HOST_PATH, std::vector<std::string>{},
                                                         (folder_ / "link.txt").string(),
                                                         std::vector<std::string>{libraries(RAPI_HOST_PATH)});
    updater_ = std::make_unique<hdk::testing::ChildProcess>(
        program.string(), std::vector<std::string>{}, (folder_ / "updater.txt").string(),
        std::vector<std::string>{"HALCYON_DEVICE=" + folder_.string(),
                                 "HALCYON_RAPI_LINK=" + hdk::deviceDirectory().string(), libraries(program)});
    return host_->pid() > 0 && updater_->pid() > 0;
  }

  // Clicks Next (Finish on the last page) on the desktop's screen, on the
  // wizard's page that shows a window with `text`, once the button is
  // enabled; the page goes when the click acts.
  bool next(const std::u16string& text, std::chrono::seconds bound = kBoot) {
    HWND page = nullptr;
    RECT button{};
    const bool clickable = waitUntil([&] {
      return onTheDesktop([&] {
        page = pageShowing(text);
        return page && enabledButton(page, button);
      });
    }, bound);
    if (!clickable) return false;
    const POINT middle{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    if (!onTheDesktop([&] { return hdk::input::tap(middle); })) return false;
    return waitUntil([&] {
      return onTheDesktop([&] {
        const auto shown = hdk::user::SharedWindows::find(handleOf(page));
        return !shown || !(shown->style & WS_VISIBLE);
      });
    }, kBoot);
  }

  hdk::testing::ChildProcess::Outcome ended() { return updater_->wait(kBoot); }

  // What the updater printed, the boxes it showed (its side's log) and the
  // texts its page shows.
  std::string said() {
    std::string shown;
    onTheDesktop([&] {
      for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
        if (record.style & WS_VISIBLE) shown += "\n  " + hdk::toUtf8(record.title);
      }
      return true;
    });
    return readHostFile(folder_ / "updater.txt") + readHostFile(folder_ / "handheld.log") +
           readHostFile(folder_ / "link.txt") + "the desktop shows:" + shown + "\n";
  }

 private:
  // The page's Next (or Finish) with its place on the screen, when enabled.
  static bool enabledButton(HWND page, RECT& place) {
    for (const char16_t* label : {u"Next >", u"Finish"}) {
      for (const auto& [button, at] : shownIn(page, u"Button", label)) {
        const auto record = hdk::user::SharedWindows::find(handleOf(button));
        if (!record || (record->style & WS_DISABLED)) continue;
        place = at;
        return true;
      }
    }
    return false;
  }

  // The desktop's windows are listed in its folder as a handheld's are in
  // its own: `use` runs with the desktop's folder as this process's.
  template <typename Use>
  bool onTheDesktop(Use use) {
    return hdk::testing::withDeviceDirectory(folder_, use);
  }

  // The shown page of the updater that holds a shown window with `text`.
  static HWND pageShowing(const std::u16string& text) {
    for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
      if (record.title != text || !(record.style & WS_VISIBLE) || !(record.style & WS_CHILD)) continue;
      const auto page = hdk::user::SharedWindows::find(record.parent);
      if (page && page->title == u"Halcyon Deck for GSM/GPRS Networks Update Release 3" &&
          (page->style & WS_VISIBLE)) {
        return reinterpret_cast<HWND>(static_cast<uintptr_t>(record.parent));
      }
    }
    return nullptr;
  }

  fs::path folder_;
  std::unique_ptr<hdk::testing::ChildProcess> host_, updater_;
};

// The road's fixture; a road test names the form of the jacket's disk.
class RoadBase : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) keep();
    desktop_.reset();
    handheld_.reset();
    mainProgramAgain_.reset();
  }

  // The jacket's disk of a fresh handheld, mounted and empty once the
  // device manager has loaded its driver.
  virtual void layOutEmptyJacketDisk() = 0;
  // Whether the handheld's programs are kept from writing to the disk.
  virtual bool diskProtected() = 0;

  // A fresh handheld under its supervisor, with the jacket in the slot.
  void bootFresh() {
    ASSERT_TRUE(hdk::layout::writeFreshHandheld());
    std::stringstream libraries(PLATFORM_LIBRARIES);
    for (std::string library; std::getline(libraries, library, ':');)
      fs::copy_file(library, device_.path() / "fs" / "Windows" / fs::path(library).filename());
    ASSERT_NO_FATAL_FAILURE(layOutEmptyJacketDisk());
    handheld_ = std::make_unique<HandheldProcess>(SUPERVISOR);
  }

  // The step the road is at; a failure names the first step that failed,
  // and the screen is kept as that step left it (the steps after it go on
  // where they can).
  void step(const char* name) {
    if (HasFailure() && failedAt_.empty()) {
      failedAt_ = step_;
      keepScreen();
    }
    step_ = name;
    std::printf("road: %s\n", name);
    std::fflush(stdout);
  }

  // The handheld's log and what its screen last showed, kept beside the
  // build for a look.
  void keep() {
    fs::create_directories(keptDir());
    std::error_code ignored;
    fs::copy_file(hdk::deviceLogFile(), keptDir() / "handheld.log", fs::copy_options::overwrite_existing, ignored);
    if (failedAt_.empty()) keepScreen();
    ADD_FAILURE() << "the road failed at the step \"" << (failedAt_.empty() ? step_ : failedAt_)
                  << "\"; the handheld's log and its last screen are in " << keptDir().string();
  }

  void keepScreen() {
    fs::create_directories(keptDir());
    std::error_code ignored;
    const std::vector<uint32_t> screen = shelltest::screenPixels();
    fs::copy_file(hdk::deviceDirectory() / "screen.png", keptDir() / "last-screen.png",
                  fs::copy_options::overwrite_existing, ignored);
  }

  // A folder of each road's own: the roads run side by side.
  static fs::path keptDir() {
    return fs::path(KEPT_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  bool screenMatches(const char* picture) { return shelltest::screenMatches(ROAD_GOLDEN_DIR, picture); }

  // The desktop updater's run on a fresh handheld: the jacket's software and
  // the modem's firmware, over the link.
  void updateFromTheDesktop() {
    step("a fresh handheld whose jacket's disk holds no software");
    ASSERT_NO_FATAL_FAILURE(bootFresh());
    ASSERT_TRUE(handheld_->waitForLog("jacket manager: no installer on the jacket", 1, kBoot))
        << HandheldProcess::log();
    const std::string newFirmware = "ok HDX " FIRMWARE_VERSION;
    ASSERT_TRUE(networkShows("firmware", "ok HDX ")) << network("firmware");
    EXPECT_NE(network("firmware"), newFirmware);

    step("the desktop updates the jacket's software over the link");
    desktop_ = std::make_unique<DesktopSide>();
    ASSERT_TRUE(desktop_->start());
    // The person goes on from the first page, and from the one that asks
    // for the handheld to be put into the jacket.
    ASSERT_TRUE(desktop_->next(u"NOTE")) << desktop_->said();
    // Nobody taps on the handheld: the updater's library on it answers the
    // question before the flash disk takes writes.
    ASSERT_TRUE(desktop_->next(u"Select Yes and OK on the eDRO Pocket PC.")) << desktop_->said();

    step("the desktop updates the modem's firmware over the link");
    // The last page, once both runs are through; Finish ends the updater.
    ASSERT_TRUE(desktop_->next(u"Finish", softwareRunBound_)) << desktop_->said() << HandheldProcess::log();
    const auto outcome = desktop_->ended();
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << desktop_->said();
    // The modem restarted on the firmware the release carries; the flasher
    // and its images staged on the handheld are gone.
    EXPECT_TRUE(networkShows("firmware", newFirmware)) << network("firmware");
    EXPECT_FALSE(exists(u"\\Temp\\HD Firmware.exe"));
    EXPECT_FALSE(exists(u"\\Temp\\Firmware.adi"));

    step("the jacket's disk holds the release's software");
    // The map lists what the release carries, each of it on the disk as
    // built, read through the handheld's own file calls (either form of the
    // disk serves them).
    EXPECT_EQ(namedFiles(readHandheldFile(kSoftwareMap)), namedFiles(kilnapp::SoftwareMapOf(CARRIED)));
    for (const auto& [name, size] : carriedOnTheDisk()) {
      EXPECT_EQ(handheldFileSize(u"\\Velmor Disk\\" + hdk::fromUtf8(name)), int64_t(size)) << name;
    }
    EXPECT_TRUE(diskProtected()) << "the disk is write-protected again";
    desktop_.reset();
  }

  // The jacket taken out and put in again, as the updater's last page asks:
  // its installer runs and restarts the handheld, up to the PIN screen.
  void installAfterTheUpdate() {
    step("the jacket put in again: its installer runs and restarts the handheld");
    ASSERT_TRUE(handheld_->command("remove"));
    // Put in only once its removal was seen, or the two would be one.
    ASSERT_TRUE(handheld_->waitForLog("jacket manager: jacket removed", 1, kBoot)) << HandheldProcess::log();
    ASSERT_TRUE(handheld_->command("insert"));
    ASSERT_NO_FATAL_FAILURE(waitForTheInstall());
  }

  // The jacket put in with `insert`, up to the PIN screen of the main
  // program the installer's last run starts. The program the StartUp folder
  // starts at the installer's restart shows a PIN screen first; that run
  // closes it, and digits typed there go with it.
  void insertUpToTheInstalledPinScreen() {
    const int finished = HandheldProcess::countInLog("Autosetup: The install finished");
    ASSERT_TRUE(handheld_->command("insert"));
    ASSERT_TRUE(untilTappingRestarts([&] {
      return HandheldProcess::countInLog("Autosetup: The install finished") > finished;
    })) << HandheldProcess::log();
    ASSERT_TRUE(shows(u"Static", u"SIM PIN", kBoot)) << HandheldProcess::log();
  }

  void waitForTheInstall() {
    ASSERT_TRUE(untilTappingRestarts([] { return logged("handheld: restart 1"); })) << HandheldProcess::log();
    // The install's second run ends with the main program started: its PIN
    // screen is the one a person meets.
    ASSERT_TRUE(untilTappingRestarts([] { return logged("Autosetup: The install finished"); }))
        << HandheldProcess::log();
    ASSERT_TRUE(shows(u"Static", u"SIM PIN", kBoot)) << HandheldProcess::log();
  }

  // The phone opened in its simple view by `tap`, tapped again until the
  // view shows (the launcher's phone button acts once the library reports
  // the voice service), and in front.
  template <typename Tap>
  void openPhone(Tap tap) {
    const auto viewShown = [] {
      return MainProgramFixture::findWindow(voicetest::kSimpleViewClass, u"", nullptr, WS_CHILD) != nullptr;
    };
    // Tapped again only while no phone shows yet and the pen is up: a phone
    // that came late takes no second tap on its skin (it opened the skin
    // selection, or took a digit).
    ASSERT_TRUE(waitUntil([&] {
      if (!viewShown() && !shelltest::penHeld()) tap();
      return waitUntil(viewShown, std::chrono::seconds(5));
    }, std::chrono::seconds(90))) << HandheldProcess::log();
    HWND view = voicetest::SimpleView();
    ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == voicetest::PhoneWindowOf(view); }));
  }

  void enterPin() {
    step("the PIN typed on the screen's keypad");
    for (char16_t key : std::u16string(u"1234")) {
      ASSERT_TRUE(tapCaption(u"Button", std::u16string(1, key))) << HandheldProcess::log();
    }
    ASSERT_TRUE(tapCaption(u"Button", u"OK")) << HandheldProcess::log();
    ASSERT_TRUE(networkShows("sim-state", "ok ready")) << HandheldProcess::log();
    // The screen goes once the library has the SIM's answer: until then it
    // takes the taps.
    ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"SIM PIN") == nullptr; }));
  }

  // The phone opened from the launcher in its simple view, a number tapped
  // on the skin's keys and sent; the network answers.
  void dialAndAnswer(const RECT& launcher) {
    ASSERT_NO_FATAL_FAILURE(dial(launcher));
    // A person goes on once the display shows the call. The modem has the
    // call before the handheld has taken its dial's outcome: an end key
    // tapped on the number still being typed only clears the display.
    ASSERT_TRUE(screenMatches("call.png")) << HandheldProcess::log();
    answer();
  }

  // Up to the network's ringing of the dialled number. The phone button:
  // 100 x 62 at (12, 64) of the launcher.
  void dial(const RECT& launcher) {
    step("a call dialled on the simple view and answered by the network");
    dialFrom([&] { MainProgramFixture::tapAt(launcher.left + 62, launcher.top + 95); });
  }

  // The phone opened by `tap`, a number tapped on its skin's keys and sent,
  // up to the network's ringing of it.
  template <typename Tap>
  void dialFrom(Tap tap) {
    ASSERT_NO_FATAL_FAILURE(openPhone(tap));
    // A person dials once the phone shows the network; before that the modem
    // refuses the call.
    ASSERT_TRUE(networkShows("registration", "ok 1")) << network("registration");
    ASSERT_TRUE(voicetest::TapSkinKeys(u"5550123S"));
    // The modem's calls: index, direction, state, mode, number.
    ASSERT_TRUE(networkShows("calls", ",0,5550123")) << HandheldProcess::log();
  }

  void answer() {
    ASSERT_EQ(network("answer"), "ok");
    ASSERT_TRUE(networkShows("calls", "1,0,0,0,5550123")) << network("calls");
  }

  // The call hung up on the phone's end key; OK in the title bar closes the
  // phone, and the launcher is in front again.
  void hangUpAndCloseThePhone() {
    ASSERT_TRUE(voicetest::TapSkinKeys(u"E"));
    ASSERT_TRUE(waitUntil([] { return network("calls") == "ok"; })) << network("calls");
    // The end key holds the pen from its pen-down, which hung up, to its
    // pen-up; a tap before the pen is let go would go to the key, as a pen
    // cannot tap twice at once.
    ASSERT_TRUE(waitUntil([] { return !shelltest::penHeld(); }));
    // OK in the title bar closes the phone: the launcher is in front again.
    ASSERT_TRUE(tapTitleOk());
  }

  // A message from the network, seen in the inbox that the launcher's
  // Messages button opens; its notification closed. The inbox's count
  // before it came is kept.
  void receiveAMessage(const RECT& launcher) {
    step("a message from the network in the inbox");
    // The Messages button: 100 x 62 at (128, 64) of the launcher.
    ASSERT_TRUE(openFromLauncher(launcher, 178, 95, u"Dialog", u"SMS")) << HandheldProcess::log();
    HWND inbox = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (inbox = MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD)); }));
    inboxBefore_ = SendMessageW(inbox, LVM_GETITEMCOUNT, 0, 0);
    // The network answers with the message's place in the modem's store.
    ASSERT_EQ(network("sms +15550177 Meet at noon").rfind("ok ", 0), 0u);
    ASSERT_TRUE(waitUntil([&] { return SendMessageW(inbox, LVM_GETITEMCOUNT, 0, 0) == inboxBefore_ + 1; }))
        << HandheldProcess::log();
    // The library keeps it in its inbox file.
    EXPECT_TRUE(waitUntil([] { return fileHolds(GetFilePath(FILE_INBOX), u"Meet at noon"); }));
    // Its notification covers the screen: tapped to the front, then the OK of
    // its title bar closes it.
    RECT notified{};
    HWND notification = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      return (notification = MainProgramFixture::findWindow(u"Dialog", u"New SMS", &notified)) != nullptr;
    })) << HandheldProcess::log();
    ASSERT_TRUE(MainProgramFixture::tapAt(notified.left + 4, notified.top + 4));
    // The OK is the title bar's of whatever is in front: a person taps it once
    // the notification shows there, or it would close the message list.
    ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == notification; }))
        << "in front: " << GetForegroundWindow();
    ASSERT_TRUE(tapTitleOk());
    ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"New SMS") == nullptr; }));
    // The message list is in front again, its menu bar under the pen.
    const HWND messages = MainProgramFixture::findWindow(u"Dialog", u"SMS");
    ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == messages; })) << "in front: " << GetForegroundWindow();
  }

  // A message composed from the message list, up to its SEND alive.
  void composeAMessage() {
    step("a message composed and sent");
    ASSERT_NE(smstest::Compose(u"On my way", u"+15550123"), nullptr) << HandheldProcess::log();
    // SEND comes alive once a recipient is there.
    ASSERT_TRUE(waitUntil([] {
      HWND send = MainProgramFixture::findWindow(u"Button", u"SEND");
      return send && IsWindowEnabled(send);
    }));
  }

  void sendTheMessage() {
    ASSERT_TRUE(smstest::TapSend());
    // The greeting and the signature round the text; no sender data is set.
    ASSERT_TRUE(networkShows("sent", "ok 1 +15550123 Hello ,\\rOn my way\\rRegards, ")) << network("sent");
    // The outcome's box is read and tapped away, as a person does, before
    // anything else is tapped.
    ASSERT_TRUE(smstest::TapOutcomes({smstest::kSentOne})) << HandheldProcess::log();
  }

  // The jacket taken out: the software is uninstalled, and the installer's
  // runs before logged no failure.
  void uninstallByTakingTheJacketOut() {
    step("the jacket taken out: the software uninstalled");
    ASSERT_TRUE(handheld_->command("remove"));
    ASSERT_TRUE(handheld_->waitForLog("hostutil: PPC_UninstallCompleted 0")) << HandheldProcess::log();
    EXPECT_TRUE(waitUntil([] { return FindWindowW(nullptr, u"Halcyon Deck Software") == nullptr; }))
        << "the main program is closed";
    // The shortcuts of the Start Menu and the help go; the StartUp one stays
    // for the next insertion.
    EXPECT_FALSE(exists(u"\\Windows\\Start Menu\\Halcyon Deck.lnk"));
    // The installer's runs made their shortcuts and modem settings.
    EXPECT_EQ(HandheldProcess::countInLog("The shortcuts could not be created"), 0) << HandheldProcess::log();
    EXPECT_EQ(HandheldProcess::countInLog("The modem settings could not be set"), 0);
    EXPECT_FALSE(exists(u"\\Windows\\Help\\Halcyon Deck.lnk"));
    HKEY software = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Halcyon Deck for GSM/GPRS Networks", 0, 0, &software),
              ERROR_SUCCESS);
  }

  hdk::testing::TempDevice device_;
  std::unique_ptr<HandheldProcess> handheld_;
  std::unique_ptr<hdk::testing::ChildProcess> mainProgramAgain_;
  std::unique_ptr<DesktopSide> desktop_;
  hdk::testing::HangReport hangReport_{[] { return HandheldProcess::log(); }};
  std::string step_ = "boot";
  std::string failedAt_;
  LRESULT inboxBefore_ = 0;
  // Bounds the wait for the updater's runs, against a hang only.
  std::chrono::seconds softwareRunBound_ = kBoot;
};

}  // namespace roadtest
