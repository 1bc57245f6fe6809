// The settings sheet's device, statistics and log pages with the main
// program running on the simulated modem: the band changed through the
// main program, the counters shown, the attach log exported and reset.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "ScriptedMessageBoxes.h"
#include "ConnectionList.h"
#include "GPRSConnection.h"
#include "MainProgramFixture.h"
#include "SheetTaps.h"
#include "modem/Modem.h"
#include "NamedObjects.h"
#include "hdk/Device.h"
#include "hdk/MessageBoxes.h"
#include "hdk/ModalResponders.h"
#include "hdk/RasLink.h"
#include "hdk/Text.h"
#include "win32/commctrl.h"
#include "win32/cpl.h"
#include "win32/dialogs.h"
#include "win32/modules.h"
#include "win32/paint.h"
#include "win32/files.h"
#include "win32/prsht.h"
#include "win32/ras.h"
#include "win32/user.h"

namespace {

namespace fs = std::filesystem;
using linkpanel::testing::pageItem;
using linkpanel::testing::tapButton;
using linkpanel::testing::tapItem;
using linkpanel::testing::tapMenuBar;
using linkpanel::testing::tapTab;
using linkpanel::testing::tapTitleOk;
using shelltest::MainProgramFixture;

constexpr char kLauncherOpened[] = "module: Launcher.hdm openLauncher";
constexpr int kDevicePage = 1, kStatisticsPage = 2, kLogPage = 3;
constexpr int kEuropeBand = 8009, kAmericaBand = 8010, kBusyNote = 8011, kClassCombo = 8007;

// Whether the screen shows the checked-in picture.
bool screenLike(const char* name) { return shelltest::screenShows(std::string(LINKPANEL_GOLDEN) + "/" + name); }

std::u16string itemText(HWND sheet, int id) {
  WCHAR text[128] = {};
  GetWindowTextW(pageItem(sheet, id), text, 128);
  return text;
}

class RemotePagesTest : public ::testing::Test {
 protected:
  RemotePagesTest() : handheld_(ChanmuxModem::unlockedSim()) {
    handheld_.start();
    started_ = handheld_.logShows(kLauncherOpened);
    const fs::path windows = hdk::objectStoreRoot() / "Windows";
    fs::create_directories(windows);
    fs::copy_file(LINKPANEL_PATH, windows / "Linkpanel.cpl", fs::copy_options::overwrite_existing);
  }
  ~RemotePagesTest() override {
    hdk::setModalDialogResponder({});
    hdk::setMessageBoxResponder({});
    if (applet_) FreeLibrary(applet_);
  }

  // Loaded once the main program runs: the applet opens its channel then.
  void doubleClick() {
    applet_ = LoadLibraryW(u"Linkpanel.cpl");
    ASSERT_NE(applet_, nullptr);
    auto entry = reinterpret_cast<APPLET_PROC>(GetProcAddress(applet_, "CPlApplet"));
    ASSERT_NE(entry, nullptr);
    entry(nullptr, CPL_DBLCLK, 0, 0);
    entry(nullptr, CPL_EXIT, 0, 0);
  }

  MainProgramFixture handheld_;
  bool started_ = false;
  HMODULE applet_ = nullptr;
};

TEST_F(RemotePagesTest, TheBandChangesThroughTheMainProgramAndTheLogIsExported) {
  ASSERT_TRUE(started_) << handheld_.log();
  std::vector<std::u16string> boxes;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDOK;
  }));
  enum Phase { kReadDevice, kAwaitBand, kExport, kDone } phase = kReadDevice;
  bool europeFirst = false, americaAfter = false, busyShown = true, classDisabled = false;
  int classItem = -2;
  std::u16string sent, totalsSince;
  const fs::path exported = hdk::objectStoreRoot() / "Program Files" / "Velmor" / "Phone" / "attach.txt";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  HWND settings = nullptr;
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    if (GetDlgItem(request.dialog, 8303)) {  // the save-as dialog of the export
      SetWindowTextW(GetDlgItem(request.dialog, 8303), u"attach");
      EXPECT_TRUE(tapButton(GetDlgItem(request.dialog, IDOK)));
      return;
    }
    settings = request.dialog;
    if (std::chrono::steady_clock::now() > deadline) phase = kDone;
    switch (phase) {
      case kReadDevice:
        // The main program reads the band while it sets the modem up; until
        // then the page can show no band.
        ASSERT_TRUE(tapTab(settings, kDevicePage));
        if (IsDlgButtonChecked(PropSheet_GetCurrentPageHwnd(settings), kEuropeBand) != BST_CHECKED) {
          ASSERT_TRUE(tapTab(settings, 0));
          return;
        }
        europeFirst = true;
        busyShown = IsWindowVisible(pageItem(settings, kBusyNote));
        classDisabled = !IsWindowEnabled(pageItem(settings, kClassCombo));
        classItem = static_cast<int>(SendMessageW(pageItem(settings, kClassCombo), CB_GETCURSEL, 0, 0));
        ASSERT_TRUE(tapButton(pageItem(settings, kAmericaBand)));
        ASSERT_TRUE(tapTab(settings, kStatisticsPage));  // leaving the page sends the band
        sent = itemText(settings, 8050);
        totalsSince = itemText(settings, 8048);
        phase = kAwaitBand;
        return;
      case kAwaitBand:
        // Asked again while the main program works; the page reads the band
        // anew when the setting is done.
        // The radios stay locked while the setting is pending; the main
        // program's own reading of the band may answer first.
        ASSERT_TRUE(tapTab(settings, kDevicePage));
        {
          const HWND page = PropSheet_GetCurrentPageHwnd(settings);
          const bool unlocked = IsWindowEnabled(pageItem(settings, kAmericaBand));
          americaAfter = unlocked && IsDlgButtonChecked(page, kAmericaBand) == BST_CHECKED;
          if (americaAfter) phase = kExport;
          // Unlocked and back on 900/1800 with nothing pending: the page read
          // the band anew before the choice left it (the main program reports
          // its own settings once it has set the modem up, and the page
          // refreshes on each report). A person sees it and chooses again.
          if (unlocked && IsDlgButtonChecked(page, kEuropeBand) == BST_CHECKED) phase = kReadDevice;
        }
        ASSERT_TRUE(tapTab(settings, 0));
        return;
      case kExport:
        ASSERT_TRUE(tapTab(settings, kLogPage));
        ASSERT_TRUE(tapMenuBar(settings, 8091));  // Save
        ASSERT_TRUE(tapMenuBar(settings, 8090));  // Reset
        ASSERT_TRUE(tapTab(settings, kStatisticsPage));
        ASSERT_TRUE(tapMenuBar(settings, 8090));  // Reset
        phase = kDone;
        return;
      case kDone:
        EXPECT_TRUE(tapTitleOk(settings));
        return;
    }
  });
  doubleClick();
  EXPECT_TRUE(europeFirst) << "the modem's 900/1800, once the main program read it";
  EXPECT_TRUE(americaAfter) << "900/1900 once the main program set it";
  EXPECT_EQ(handheld_.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().network.band; }), 5) << handheld_.log();
  EXPECT_FALSE(busyShown) << "no connection is up";
  EXPECT_TRUE(classDisabled);
  EXPECT_GE(classItem, -1);
  EXPECT_EQ(sent.substr(sent.size() - 6), u" bytes");
  EXPECT_EQ(totalsSince.rfind(u"Totals since ", 0), 0u);
  EXPECT_TRUE(boxes.empty()) << "no failure was shown: " << (boxes.empty() ? std::string() : hdk::toUtf8(boxes.front()));
  std::ifstream in(exported, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().rfind("Kind\tStart\tStop\tDuration\n", 0), 0u) << text.str();
}

// A data session dialled through the multiplexer while the statistics page
// shows: once the main program counts the session (its connected time
// runs), the data sent shows in the page's bytes.
TEST_F(RemotePagesTest, TheStatisticsPageCountsADataSession) {
  ASSERT_TRUE(started_) << handheld_.log();
  std::u16string entryName;
  {
    linkpanel::ConnectionList list;
    auto* gprs = dynamic_cast<linkpanel::GPRSConnection*>(list.Create(linkpanel::kGprsKind));
    ASSERT_NE(gprs, nullptr);
    gprs->SetApn(u"stats.apn.example");
    ASSERT_TRUE(gprs->Save());
    entryName = gprs->GetName();
  }
  std::string payload;
  for (int i = 0; i < 40; ++i) payload += std::to_string(3000 + i) + ";";
  std::atomic<bool> counting{false}, dataDone{false}, finished{false};
  std::atomic<DWORD> dialResult{0xFFFFFFFFu};
  std::thread dialUp([&] {
    RASDIALPARAMS params{};
    params.dwSize = sizeof params;
    entryName.copy(params.szEntryName, RAS_MaxEntryName);
    HRASCONN call = nullptr;
    dialResult = RasDial(nullptr, nullptr, &params, 0, nullptr, &call);
    const HANDLE port = hdk::ras::connectionPort(call);
    if (port != INVALID_HANDLE_VALUE) {
      shelltest::waitUntil([&] { return counting.load() || finished.load(); });
      DWORD written = 0;
      WriteFile(port, payload.data(), static_cast<DWORD>(payload.size()), &written, nullptr);
      dataDone = true;
      shelltest::waitUntil([&] { return finished.load(); });
    }
    if (call) RasHangUp(call);
    dataDone = true;
  });
  std::u16string sent;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    ASSERT_TRUE(tapTab(request.dialog, kStatisticsPage));
    // Asked again while the sheet shows; the page refreshes itself on the
    // main program's statistics callbacks.
    if (!counting && itemText(request.dialog, 8053) != u"00:00:00") counting = true;
    sent = itemText(request.dialog, 8050);
    const bool shown = dataDone && sent.size() > 6 && std::stoi(std::string(sent.begin(), sent.end() - 6)) >=
                                                          static_cast<int>(payload.size());
    if (!shown && std::chrono::steady_clock::now() < deadline) return;
    EXPECT_TRUE(tapTitleOk(request.dialog));
  });
  doubleClick();
  finished = true;
  dialUp.join();
  EXPECT_EQ(dialResult, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(counting) << "the session's connected time never showed";
  const std::string size = std::to_string(payload.size());
  EXPECT_EQ(sent, std::u16string(size.begin(), size.end()) + u" bytes") << handheld_.log();
}

TEST_F(RemotePagesTest, TheConnectionsPageAndTheApnPageLookAsTheyShould) {
  ASSERT_TRUE(started_) << handheld_.log();
  bool connections = false, apn = false, apnTyped = false;
  HWND settings = nullptr;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Each sheet is asked again while it shows: the screen is looked at
  // between the turns, once the sheet has drawn itself.
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    const bool late = std::chrono::steady_clock::now() > deadline;
    if (!settings || request.dialog == settings) {
      settings = request.dialog;
      if (!connections && !(connections = screenLike("connections-page.png")) && !late) return;
      tapItem(pageItem(request.dialog, 8102), 0);  // New GPRS Connection...
      EXPECT_TRUE(tapTitleOk(request.dialog));
      return;
    }
    if (!apnTyped) {
      SetWindowTextW(pageItem(request.dialog, 8089), u"internet.example");
      apnTyped = true;
      deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      return;
    }
    // Drawn now: the page, its tabs and its fields.
    const HWND page = PropSheet_GetCurrentPageHwnd(request.dialog);
    for (HWND window : {request.dialog, GetDlgItem(request.dialog, 0x3020), page, GetDlgItem(page, 8000),
                        GetDlgItem(page, 8003), GetDlgItem(page, 8089)}) {
      UpdateWindow(window);
    }
    if (!(apn = screenLike("gprs-apn-page.png")) && !late) return;
    EXPECT_TRUE(tapTitleOk(request.dialog));
  });
  doubleClick();
  EXPECT_TRUE(connections);
  EXPECT_TRUE(apn);
}

TEST_F(RemotePagesTest, WithTheMainProgramGoneTheResetSaysSo) {
  ASSERT_TRUE(started_) << handheld_.log();
  std::vector<std::u16string> boxes;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDOK;
  }));
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    // The main program ends while the pages are open.
    ASSERT_TRUE(CloseRunningSoftware(CLOSE_MAIN_PROGRAM));
    ASSERT_TRUE(shelltest::waitUntil([] { return FindWindowW(nullptr, u"Halcyon Deck Software") == nullptr; }));
    ASSERT_TRUE(tapTab(request.dialog, kLogPage));
    ASSERT_TRUE(tapMenuBar(request.dialog, 8090));
    ASSERT_TRUE(tapTab(request.dialog, kDevicePage));
    EXPECT_TRUE(tapTitleOk(request.dialog));
  });
  doubleClick();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], u"Communication error.\nHDX is either not running or not responding.");
}

}  // namespace
