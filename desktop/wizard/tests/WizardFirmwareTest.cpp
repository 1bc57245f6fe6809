// The wizard of a release that carries firmware only, run in this process
// against a handheld whose modem sits behind the multiplexer: the person
// agrees to the firmware update, the flasher runs on the handheld, and the
// modem starts the carried firmware. As in the wizard's other tests, the
// scripted responder gives each page the command its button's click gives;
// the road clicks the same buttons on the desktop's screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "ScriptedMessageBoxes.h"
#include "DesktopTesting.h"
#include "DeviceServer.h"
#include "FlashBench.h"
#include "RemoteCallHost.h"
#include "Wizard.h"
#include "hdk/MessageBoxes.h"
#include "hdk/ModalResponders.h"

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

  firmware::testing::FlashBench bench_{firmware::testing::Route::Multiplexer};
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

}  // namespace
