// The wizard of a release that carries firmware only, run in this process
// against a handheld whose modem sits behind the multiplexer: the person
// agrees to the firmware update, the flasher runs on the handheld, and the
// modem starts the carried firmware. As in the wizard's other tests, the
// scripted responder gives each page the command its button's click gives;
// the road clicks the same buttons on the desktop's screen.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "HandheldDriver.h"
#include "OwnWindowTaps.h"
#include "ScriptedMessageBoxes.h"
#include "SharedWindows.h"
#include "DesktopTesting.h"
#include "DeviceServer.h"
#include "FlashBench.h"
#include "RemoteCallHost.h"
#include "UpdateEngine.h"
#include "Wizard.h"
#include "hdk/MessageBoxes.h"
#include "hdk/ModalResponders.h"
#include "win32/commctrl.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class WizardFirmwareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench_.ready());
    ASSERT_TRUE(devices_.start());
    setenv("HALCYON_RAPI_LINK", bench_.device().c_str(), 1);
    ASSERT_TRUE(desktop::testing::mountJacketDisk());
    ASSERT_TRUE(host_.start());
    fs::create_directories(bench_.device() / "fs" / "Desktop");
    fs::copy_file(PROGRAM_PATH, bench_.device() / "fs" / "Desktop" / "KilnApp.exe");
    // Every box is answered Yes, on the screen.
    hdk::setMessageBoxResponder(hdk::testing::tapping([this](const hdk::MessageBoxRequest& box) {
      boxes_.push_back(box.text);
      return IDYES;
    }));
  }
  void TearDown() override {
    hdk::setModalDialogResponder({});
    hdk::setMessageBoxResponder({});
    host_.stop();
    unsetenv("HALCYON_RAPI_LINK");
  }

  // Runs the wizard, Next on every page but the update page, which starts
  // its run by itself. The pages get the commands their buttons' clicks
  // give; the road clicks them on the desktop's screen.
  int run() {
    hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
      if (request.templateId < IDD_PAGE_WELCOME || request.templateId > IDD_PAGE_FINISH) {
        request.end(IDOK);
        return;
      }
      if (request.templateId == IDD_PAGE_FIRMWARE_UPDATE) {
        // A run that failed ends the wizard instead of waiting for nobody.
        WCHAR error[512] = {};
        GetDlgItemTextW(request.dialog, IDC_PAGE_ERROR, error, 512);
        if (error[0] && IsWindowEnabled(GetDlgItem(request.dialog, IDCANCEL))) {
          PostMessageW(request.dialog, WM_COMMAND, IDCANCEL, 0);
        }
      }
      if (pages_.empty() || pages_.back() != request.templateId) {
        // The desktop's program file lies in the handheld's folder only because
        // the test has one folder for both; once checked it goes, so that the
        // handheld's store holds what the update needs.
        if (request.templateId == IDD_PAGE_WELCOME) fs::remove(bench_.device() / "fs" / "Desktop" / "KilnApp.exe");
        pages_.push_back(request.templateId);
        if (request.templateId != IDD_PAGE_FIRMWARE_UPDATE)
          PostMessageW(request.dialog, WM_COMMAND, IDC_PAGE_NEXT, 0);
      }
    });
    CUpdaterApp app(u"\\Desktop\\KilnApp.exe");
    app.InitInstance();
    return app.ExitCode();
  }

  // Walks the wizard as a person does: Next tapped once on each page that
  // waits for it, the update page left to its run. The flasher on the
  // handheld is watched like the desktop: when it fails, what it shows is
  // kept and its Cancel tapped, as a person who sees it gives up there; a
  // failed page on the desktop is left by its own Cancel.
  int walk() {
    HWND tapped = nullptr;
    hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
      if (request.templateId < IDD_PAGE_WELCOME || request.templateId > IDD_PAGE_FINISH) {
        request.end(IDOK);
        return;
      }
      HWND page = request.dialog;
      if (pages_.empty() || pages_.back() != request.templateId) {
        if (request.templateId == IDD_PAGE_WELCOME) fs::remove(bench_.device() / "fs" / "Desktop" / "KilnApp.exe");
        pages_.push_back(request.templateId);
      }
      if (request.templateId != IDD_PAGE_FIRMWARE_UPDATE) {
        if (tapped != page && hdk::testing::tapDialogItem(page, IDC_PAGE_NEXT)) tapped = page;
        return;
      }
      watchFlashing(page);
      WCHAR error[512] = {};
      GetDlgItemTextW(page, IDC_PAGE_ERROR, error, 512);
      if (error[0] && pageError_.empty()) {
        pageError_ = error;
        EXPECT_TRUE(hdk::testing::tapDialogItem(page, IDCANCEL));
      }
    });
    // The handheld's screen is watched beside the desktop's, which waits for
    // the flasher's end without a word.
    std::atomic<bool> ended{false};
    std::thread handheld([&] {
      while (!ended) {
        cancelFailedFlasher();
        std::this_thread::sleep_for(50ms);
      }
    });
    CUpdaterApp app(u"\\Desktop\\KilnApp.exe");
    app.InitInstance();
    ended = true;
    handheld.join();
    return app.ExitCode();
  }

  // The bar as the page showed it while the flasher ran (it said "Updating
  // firmware\u2026" then), just before the run's end is shown.
  void watchFlashing(HWND page) {
    if (watched_ == page) return;
    watched_ = page;
    pageProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(page, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](
        HWND window, UINT message, WPARAM w, LPARAM l) -> LRESULT {
      if (message == WM_UPDATE_STATUS && w == STATUS_COMPLETED) {
        HWND bar = GetDlgItem(window, IDC_PAGE_PROGRESS);
        barWhileFlashing_ = {int(SendMessageW(bar, PBM_GETPOS, 0, 0)), int(SendMessageW(bar, PBM_GETRANGE, FALSE, 0))};
      }
      return CallWindowProcW(pageProc_, window, message, w, l);
    })));
  }

  // Once its run has begun (Retry disabled), the flasher's dialog enables
  // Retry and Cancel again at its end, which shows "Completed." only after a
  // success; after a failure its texts say what went wrong.
  void cancelFailedFlasher() {
    const auto windows = hdk::user::SharedWindows::all();
    const auto button = [&](const std::u16string& title) -> const hdk::user::WindowRecord* {
      for (const auto& [handle, record] : windows)
        if (record.pid != uint32_t(getpid()) && record.className == u"Button" && record.title == title &&
            (record.style & WS_CHILD) && (record.style & WS_VISIBLE))
          return &record;
      return nullptr;
    };
    const auto* retry = button(u"Retry");
    const auto* cancel = button(u"Cancel");
    if (!retry || !cancel) return;
    if (retry->style & WS_DISABLED) flasherRan_ = true;
    for (const auto& [handle, record] : windows)
      if (record.parent == cancel->parent && (record.style & WS_VISIBLE) && record.title == u"Completed.") return;
    if (!flasherRan_ || (retry->style & WS_DISABLED) || (cancel->style & WS_DISABLED) || !flasherTexts_.empty())
      return;
    for (const auto& [handle, text] : windows)
      if (text.parent == cancel->parent && (text.style & WS_VISIBLE) && text.className != u"Button" &&
          !text.title.empty())
        flasherTexts_.push_back(text.title);
    const auto dialog = hdk::user::SharedWindows::find(cancel->parent);
    if (!dialog) return;
    const int x = dialog->rect[0] + (cancel->rect[0] + cancel->rect[2]) / 2;
    const int y = dialog->rect[1] + (cancel->rect[1] + cancel->rect[3]) / 2;
    EXPECT_TRUE(hdk::testing::HandheldDriver::tap(x, y));
  }

  firmware::testing::FlashBench bench_{firmware::testing::Route::Multiplexer};
  HWND watched_ = nullptr;
  static inline WNDPROC pageProc_ = nullptr;
  static inline std::optional<std::pair<int, int>> barWhileFlashing_;  // position, upper end
  bool flasherRan_ = false;
  std::vector<std::u16string> flasherTexts_;  // what the flasher showed when it failed
  std::u16string pageError_;
  hdk::devices::DeviceServer devices_{hdk::devices::DeviceManager::host()};
  hdk::rapi::RemoteCallHost host_;
  std::vector<std::u16string> boxes_;
  std::vector<UINT> pages_;
};

const std::vector<UINT> kAllPages{IDD_PAGE_WELCOME, IDD_PAGE_FIRMWARE_VERSION, IDD_PAGE_FIRMWARE_UPDATE,
                                  IDD_PAGE_FINISH};

TEST_F(WizardFirmwareTest, TheModemEndsOnTheCarriedFirmware) {
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(pages_, kAllPages);
  ASSERT_EQ(boxes_.size(), 1u);  // the question before the update
  EXPECT_EQ(boxes_[0].rfind(u"Do you really want to update to the new firmware?", 0), 0u);
  EXPECT_FALSE(fs::exists(bench_.device() / "fs" / "Temp" / "HD Firmware.exe"));
  EXPECT_EQ(bench_.revisionAfterBoot(), "HDX 3.3.8");
}

// The cable goes while the flasher writes the modem's flash, which the
// handheld finishes on its own. The page asks whether the update completed
// there; Yes counts the run as completed and nothing more is shown: no box
// of the error, and the wizard goes on to its last page.
TEST_F(WizardFirmwareTest, ALinkDroppedWhileFlashingAndYesCompletesTheUpdate) {
  std::thread cable([this] {
    const auto deadline = std::chrono::steady_clock::now() + 240s;
    while (bench_.withModem([](hdk::sim::Modem& m) { return m.bootLoader().blocksAccepted(); }) == 0 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    // The link's end goes at once; the handheld's side of the call still
    // waits for the flasher.
    host_.stop();
  });
  const int exitCode = run();
  cable.join();
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(pages_, kAllPages);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].rfind(u"Do you really want to update to the new firmware?", 0), 0u);
  EXPECT_NE(boxes_[1].find(u"Lost the ActiveSync connection. Please watch the updating progress on your eDRO."),
            std::u16string::npos);
  EXPECT_EQ(bench_.revisionAfterBoot(), "HDX 3.3.8");
}

// The modem as the handheld's main program leaves it: the GSM library's
// start asked for its power indications, which it keeps across restarts. The
// flasher catches its boot ROM all the same, and the desktop's bar shows the
// flasher's files gone over while it waits for the flasher.
TEST_F(WizardFirmwareTest, AModemThatAnnouncesItsPowerIsFlashedAsThePersonWalksTheWizard) {
  ASSERT_NE(bench_.askModem("ATE0;+CMEE=1;_QPDI=1;+CSMINS=1;_QBSI=1\r").find("\r\nOK\r\n"), std::string::npos);
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(pages_, kAllPages);
  EXPECT_TRUE(flasherTexts_.empty()) << "the flasher failed: " << testing::PrintToString(flasherTexts_);
  EXPECT_EQ(pageError_, u"");
  ASSERT_EQ(boxes_.size(), 1u);  // the question before the update
  ASSERT_TRUE(barWhileFlashing_);
  EXPECT_GT(barWhileFlashing_->first, 0);
  EXPECT_EQ(barWhileFlashing_->first, barWhileFlashing_->second);
  EXPECT_EQ(bench_.revisionAfterBoot(), "HDX 3.3.8");
}

}  // namespace
