// The desktop updater's wizard run in this process against a handheld with
// the jacket: the scripted responder gives each page the command its button's
// click gives and answers the boxes; the link's host, Flasher.dll and the
// jacket disk do the rest. The road clicks the same buttons on the desktop's
// screen, as a person does. The start-up check reads a copy of a small stamped
// program, whose name chooses the automatic mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedMessageBoxes.h"
#include "DesktopTesting.h"
#include "FailureScreenshot.h"
#include "HandheldDriver.h"
#include "TempDevice.h"
#include "UpdateBench.h"
#include "UpdateEngine.h"
#include "Wizard.h"
#include "hdk/HandheldScreen.h"
#include "hdk/HandheldSettings.h"
#include "hdk/Input.h"
#include "hdk/MessageBoxes.h"
#include "hdk/ModalResponders.h"
#include "hdk/ScreenSize.h"
#include "win32/commctrl.h"
#include "win32/registry.h"
#include "win32/system.h"

namespace {

namespace fs = std::filesystem;
using desktop::testing::readFile;

constexpr char kMap[] =
    "#\r\n# Halcyon Deck Software Map\r\n#\r\n# This file is generated automatically\r\n#\r\n"
    "[JACKET_DIR]\\de\\HdxLang.dll\r\n[JACKET_DIR]\\Launcher.hdm\r\n[JACKET_DIR]\\RadioCore.dll\r\n"
    "[WINDOWS_DIR]\\RadioCore.dll\r\n";

std::u16string textOf(HWND dialog, int id) { return hdk::testing::HandheldDriver::textOf(GetDlgItem(dialog, id)); }
bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
void press(HWND dialog, int id) { PostMessageW(dialog, WM_COMMAND, WPARAM(id), 0); }

bool formatRequested() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\VlmDisk", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD value = 0, size = sizeof value;
  LONG result = RegQueryValueExW(key, u"format", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS && value == 1;
}

// Sees the engine's reports to a page right after the page handled them,
// while the worker waits for its sent message: a test acts at an exact point
// of the run.
class PageWatch {
 public:
  using Watcher = std::function<void(HWND, UINT, WPARAM, LPARAM)>;
  explicit PageWatch(Watcher watcher) : watcher_(std::move(watcher)) {}
  ~PageWatch() { current = nullptr; }
  void attach(HWND page) {
    if (page_ == page) return;
    page_ = page;
    current = this;
    original_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(page, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  }

 private:
  static LRESULT proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    PageWatch* self = current;
    LRESULT result = CallWindowProcW(self->original_, window, message, w, l);
    if (message >= WM_UPDATE_STATUS && message <= WM_UPDATE_INFO) self->watcher_(window, message, w, l);
    return result;
  }
  static inline PageWatch* current = nullptr;
  Watcher watcher_;
  HWND page_ = nullptr;
  WNDPROC original_ = nullptr;
};

class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench_.start(DISK_DRIVER_PATH));
    programs_ = bench_.device() / "fs" / "Desktop";
    fs::create_directories(programs_);
    hdk::setMessageBoxResponder(hdk::testing::tapping([this](const hdk::MessageBoxRequest& box) {
      boxes_.push_back(box.text);
      return answer_ ? answer_(box) : IDOK;
    }));
  }
  void TearDown() override {
    hdk::setModalDialogResponder({});
    hdk::setMessageBoxResponder({});
  }
  // The program file under `name`.
  std::u16string program(const char* name) {
    fs::copy_file(PROGRAM_PATH, programs_ / name, fs::copy_options::overwrite_existing);
    return u"\\Desktop\\" + std::u16string(name, name + std::strlen(name));
  }
  // Runs the wizard; `onPage` sees each page every time the responder is
  // asked; the handheld's own modal dialogs (the flash-write question) get OK.
  int run(const std::u16string& file, std::function<void(UINT, HWND)> onPage) {
    hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
      if (request.templateId < IDD_PAGE_WELCOME || request.templateId > IDD_PAGE_FINISH) {
        request.end(IDOK);
        return;
      }
      if (asked_.empty() || asked_.back() != request.templateId) asked_.push_back(request.templateId);
      onPage(request.templateId, request.dialog);
    });
    CUpdaterApp app(file.c_str());
    app.InitInstance();
    return app.ExitCode();
  }

  // Next on every page; the update page is watched, and `button` pressed
  // there once it shows an error and takes the press.
  static std::function<void(UINT, HWND)> onTheError(PageWatch& watch, int button) {
    return [&watch, button](UINT page, HWND dialog) {
      if (page != IDD_PAGE_SOFTWARE_UPDATE) {
        press(dialog, IDC_PAGE_NEXT);
        return;
      }
      watch.attach(dialog);
      if (!textOf(dialog, IDC_PAGE_ERROR).empty() && enabled(dialog, button)) press(dialog, button);
    };
  }

  desktop::testing::UpdateBench bench_;
  fs::path programs_;
  std::vector<std::u16string> boxes_;
  std::function<int(const hdk::MessageBoxRequest&)> answer_;
  std::vector<UINT> asked_;
};

// Started as FKiln.exe: the preparation and version pages go on by
// themselves and the update starts as soon as its page shows; the welcome
// and connection pages still wait for Next.
TEST_F(WizardTest, AutomaticModeWritesTheSoftwareWithoutThePreparation) {
  const std::u16string file = program("FKiln.exe");
  int secondExit = -1;
  bool frontAfterSecond = false;
  int exitCode = run(file, [&](UINT page, HWND dialog) {
    if (page == IDD_PAGE_WELCOME && secondExit < 0) {
      // A second start only brings the running wizard to the front.
      HWND other = CreateWindowExW(0, u"STATIC", u"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                   nullptr, nullptr);
      SetForegroundWindow(other);
      CUpdaterApp second(file.c_str());
      second.InitInstance();
      secondExit = second.ExitCode();
      hdk::testing::HandheldDriver::pump();
      frontAfterSecond = GetForegroundWindow() == dialog;
      DestroyWindow(other);
    }
    if (page != IDD_PAGE_SOFTWARE_UPDATE) press(dialog, IDC_PAGE_NEXT);
  });
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(secondExit, 1);
  EXPECT_TRUE(frontAfterSecond);
  EXPECT_TRUE(boxes_.empty()) << std::string(boxes_[0].begin(), boxes_[0].end());
  std::vector<UINT> expected{IDD_PAGE_WELCOME, IDD_PAGE_CONNECT, IDD_PAGE_SOFTWARE_UPDATE, IDD_PAGE_FINISH};
  EXPECT_EQ(asked_, expected);
  auto map = readFile(bench_.disk("Package.txt"));
  EXPECT_EQ(std::string(map.begin(), map.end()), kMap);
  auto radio = readFile(bench_.disk("RadioCore.dll"));
  EXPECT_EQ(std::string(radio.begin(), radio.end()), "radio core");
  EXPECT_TRUE(fs::exists(bench_.disk("de/HdxLang.dll")));
  EXPECT_FALSE(formatRequested());
  EXPECT_EQ(bench_.writable(), 0u);
  EXPECT_FALSE(fs::exists(bench_.device() / "fs" / "Temp" / "Flasher.Dll"));
}

// By hand: the preparation asks the handheld to format its jacket disk, the
// version page shows the product's version, and the update page counts the
// files; pictures of the welcome page and of the update under way.
TEST_F(WizardTest, ThePagesByHand) {
  hdk::testing::FailureScreenshot screenshot(
      [](const std::string& path) { return hdk::HandheldScreen::writePng(path); });
  const std::vector<RECT> taskBar{{0, 0, 240, 26}};
  bool welcomePictured = false, progressPictured = false, nextBeforeInitialize = true;
  bool logShown = false, logHiddenAgain = false;
  std::u16string version;
  std::set<std::u16string> counts;
  PageWatch watch([&](HWND dialog, UINT message, WPARAM w, LPARAM l) {
    if (message != WM_UPDATE_STATUS || w != 2 || l == 0) return;
    counts.insert(textOf(dialog, IDC_PAGE_COUNT));
    EXPECT_FALSE(enabled(dialog, IDC_PAGE_BACK));
    if (l == 2) {
      progressPictured = true;
      hdk::testing::HandheldDriver::pump();
      auto result = hdk::testing::HandheldDriver::compareScreen(std::string(GOLDEN_DIR) + "/progress.png", taskBar);
      EXPECT_TRUE(result.matches) << result.message;
    }
  });
  int exitCode = run(program("KilnApp.exe"), [&](UINT page, HWND dialog) {
    switch (page) {
      case IDD_PAGE_WELCOME:
        if (!welcomePictured) {
          welcomePictured = true;
          hdk::testing::HandheldDriver::pump();
          auto result = hdk::testing::HandheldDriver::compareScreen(std::string(GOLDEN_DIR) + "/welcome.png", taskBar);
          EXPECT_TRUE(result.matches) << result.message;
        }
        press(dialog, IDC_PAGE_NEXT);
        break;
      case IDD_PAGE_PREPARE:
        if (enabled(dialog, IDC_PAGE_INITIALIZE)) {
          nextBeforeInitialize = enabled(dialog, IDC_PAGE_NEXT);
          SendMessageW(dialog, WM_COMMAND, IDC_PAGE_INITIALIZE, 0);
        } else {
          press(dialog, IDC_PAGE_NEXT);
        }
        break;
      case IDD_PAGE_SOFTWARE_VERSION:
        version = textOf(dialog, 4100);
        press(dialog, IDC_PAGE_NEXT);
        break;
      case IDD_PAGE_SOFTWARE_UPDATE:
        watch.attach(dialog);
        break;
      case IDD_PAGE_CONNECT: {
        // The hidden switch: a click at the page's mid-height shows the log,
        // a second one hides it.
        HWND log = FindWindowW(nullptr, u"Log Window - just for debugging");
        RECT place{};
        GetWindowRect(dialog, &place);
        LPARAM middle = LPARAM(((place.bottom - place.top) / 2) << 16 | 10);
        SendMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        logShown = IsWindowVisible(log) != FALSE;
        SendMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        logHiddenAgain = !IsWindowVisible(log);
        press(dialog, IDC_PAGE_NEXT);
        break;
      }
      default:
        press(dialog, IDC_PAGE_NEXT);
    }
  });
  EXPECT_TRUE(logShown);
  EXPECT_TRUE(logHiddenAgain);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_FALSE(nextBeforeInitialize);
  EXPECT_TRUE(formatRequested());
  EXPECT_FALSE(version.empty());
  EXPECT_TRUE(progressPictured);
  EXPECT_EQ(counts, (std::set<std::u16string>{u"1/4", u"2/4", u"3/4", u"4/4"}));  // the map is the fourth
  std::vector<UINT> expected{IDD_PAGE_WELCOME,         IDD_PAGE_PREPARE,         IDD_PAGE_CONNECT,
                             IDD_PAGE_SOFTWARE_VERSION, IDD_PAGE_SOFTWARE_UPDATE, IDD_PAGE_FINISH};
  EXPECT_EQ(asked_, expected);
  auto map = readFile(bench_.disk("Package.txt"));
  EXPECT_EQ(std::string(map.begin(), map.end()), kMap);
}

// On the desktop's screen a person clicks through the pages: the
// preparation page keeps its texts above "Select Next to continue" and its
// Initialize button on the page, where a click reaches it and enables Next.
TEST_F(WizardTest, OnTheDesktopsScreenAPersonClicksThroughThePages) {
  ASSERT_TRUE(hdk::makeDesktopScreen(hdk::deviceDirectory()));
  auto placeOf = [](HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    return r;
  };
  // A click on an enabled control, at its middle.
  auto click = [&](HWND dialog, int id) {
    const RECT r = placeOf(dialog, id);
    return IsWindowEnabled(GetDlgItem(dialog, id)) &&
           hdk::input::tap(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  bool initializeClicked = false, fits = false;
  int asks = 0;
  int exitCode = run(program("KilnApp.exe"), [&](UINT page, HWND dialog) {
    // A preparation page that waits for a click nobody can give ends the test.
    if (page == IDD_PAGE_PREPARE && ++asks > 2000) {
      ADD_FAILURE() << "page " << page << " waits for a click that reaches nothing";
      EndDialog(dialog, IDCANCEL);
      return;
    }
    if (page == IDD_PAGE_PREPARE && !initializeClicked) {
      RECT frame{};
      GetWindowRect(dialog, &frame);
      const RECT initialize = placeOf(dialog, IDC_PAGE_INITIALIZE), selectNext = placeOf(dialog, 4110);
      fits = placeOf(dialog, 4120).bottom < initialize.top && initialize.bottom < selectNext.top &&
             placeOf(dialog, IDC_PAGE_NEXT).bottom <= frame.bottom && frame.bottom <= GetSystemMetrics(SM_CYSCREEN);
      initializeClicked = click(dialog, IDC_PAGE_INITIALIZE);
      return;
    }
    click(dialog, IDC_PAGE_NEXT);
  });
  EXPECT_TRUE(fits);
  EXPECT_TRUE(initializeClicked);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(formatRequested());
  std::vector<UINT> expected{IDD_PAGE_WELCOME,         IDD_PAGE_PREPARE,         IDD_PAGE_CONNECT,
                             IDD_PAGE_SOFTWARE_VERSION, IDD_PAGE_SOFTWARE_UPDATE, IDD_PAGE_FINISH};
  EXPECT_EQ(asked_, expected);
}

// The desktop's language chooses the pages' set: the four translations, and
// English for English and for any language the program does not carry.
TEST_F(WizardTest, TheDesktopsLanguageChoosesThePagesTexts) {
  constexpr int kNoteLabel = 4104;
  struct Case {
    DWORD lcid;
    const char16_t* note;
    const char16_t* next;
  };
  const Case cases[] = {
      {0x0407, u"HINWEIS", u"Weiter >"},  {0x040C, u"REMARQUE", u"Suivant >"}, {0x0C0A, u"NOTA", u"Siguiente >"},
      {0x0410, u"NOTA", u"Avanti >"},     {0x0409, u"NOTE", u"Next >"},        {0x0413, u"NOTE", u"Next >"},
  };
  const std::u16string file = program("KilnApp.exe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lcid);
    ASSERT_TRUE(hdk::settings::setLocale(c.lcid));
    std::u16string note, next;
    run(file, [&](UINT page, HWND dialog) {
      if (page == IDD_PAGE_WELCOME && note.empty()) {
        note = textOf(dialog, kNoteLabel);
        next = textOf(dialog, IDC_PAGE_NEXT);
        if (c.lcid == 0x0407) {
          // The longest of the translations, as a person sees it.
          hdk::testing::HandheldDriver::pump();
          auto result = hdk::testing::HandheldDriver::compareScreen(std::string(GOLDEN_DIR) + "/welcome-de.png",
                                                                    {{0, 0, 240, 26}});
          EXPECT_TRUE(result.matches) << result.message;
        }
      }
      press(dialog, IDCANCEL);
    });
    EXPECT_EQ(note, c.note);
    EXPECT_EQ(next, c.next);
  }
  ASSERT_TRUE(hdk::settings::setLocale(0x0409));
}

// The cable goes while the second file is on its way: the page shows the
// link's error, the disk is protected again once the host's session ends,
// and Cancel ends the wizard.
TEST_F(WizardTest, ALinkDroppedInTheMiddleOfAFile) {
  PageWatch watch([&](HWND, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_UPDATE_STATUS && w == 2 && l == 2) bench_.host().stop();
  });
  int exitCode = run(program("FKiln.exe"), onTheError(watch, IDCANCEL));
  EXPECT_EQ(exitCode, 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], u"Lost the ActiveSync connection.\nPlease reconnect and try again.");
  EXPECT_EQ(bench_.writable(), 0u);
  EXPECT_FALSE(fs::exists(bench_.disk("Package.txt")));
}

// The desktop runs on its battery: the run stops with the power text. By the
// time the page shows it, the run's worker has ended its session with the
// handheld, so a person who plugs the adaptor in and clicks Next at once
// starts a run that has the link to itself, and it completes.
TEST_F(WizardTest, NextRightAfterAFailedRunStartsARunOfItsOwn) {
  ASSERT_TRUE(hdk::settings::setDword(hdk::settings::kAcLineStatus, AC_LINE_OFFLINE));
  bool endedWhenShown = false;
  PageWatch watch([&](HWND, UINT message, WPARAM, LPARAM) {
    if (message != WM_UPDATE_ERROR) return;
    // The worker still waits for this report to be handled: only a session
    // it closed before reporting can have ended now.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(endedWhenShown = bench_.host().sessionsEnded() == 1) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(hdk::settings::setDword(hdk::settings::kAcLineStatus, AC_LINE_ONLINE));
  });
  int exitCode = run(program("FKiln.exe"), onTheError(watch, IDC_PAGE_NEXT));
  EXPECT_TRUE(endedWhenShown);
  EXPECT_EQ(exitCode, 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].rfind(u"AC power supply was not detected on the desktop PC.", 0), 0u);
  auto map = readFile(bench_.disk("Package.txt"));
  EXPECT_EQ(std::string(map.begin(), map.end()), kMap);
  EXPECT_EQ(bench_.writable(), 0u);
}

}  // namespace
