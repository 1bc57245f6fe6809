// The wizard of a release that carries firmware only, run in this process
// against a handheld whose modem sits behind the multiplexer: the person
// agrees to the firmware update, the flasher runs on the handheld, and the
// modem starts the carried firmware.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

TEST(WizardFirmwareTest, TheModemEndsOnTheCarriedFirmware) {
  firmware::testing::FlashBench bench(firmware::testing::Route::Multiplexer);
  ASSERT_TRUE(bench.ready());
  hdk::devices::DeviceServer devices(hdk::devices::DeviceManager::host());
  ASSERT_TRUE(devices.start());
  setenv("HALCYON_RAPI_LINK", bench.device().c_str(), 1);
  ASSERT_TRUE(desktop::testing::mountJacketDisk());
  hdk::rapi::RemoteCallHost host;
  ASSERT_TRUE(host.start());
  fs::create_directories(bench.device() / "fs" / "Desktop");
  fs::copy_file(PROGRAM_PATH, bench.device() / "fs" / "Desktop" / "KilnApp.exe");

  // The pages get the commands their buttons' clicks give; the road clicks
  // them on the desktop's screen.
  std::vector<std::u16string> boxes;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDYES;
  }));
  std::vector<UINT> pages;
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
    if (pages.empty() || pages.back() != request.templateId) {
      // The desktop's program file lies in the handheld's folder only because
      // the test has one folder for both; once checked it goes, so that the
      // handheld's store holds what the update needs.
      if (request.templateId == IDD_PAGE_WELCOME) fs::remove(bench.device() / "fs" / "Desktop" / "KilnApp.exe");
      pages.push_back(request.templateId);
      if (request.templateId != IDD_PAGE_FIRMWARE_UPDATE) PostMessageW(request.dialog, WM_COMMAND, IDC_PAGE_NEXT, 0);
    }
  });
  CUpdaterApp app(u"\\Desktop\\KilnApp.exe");
  app.InitInstance();
  hdk::setModalDialogResponder({});
  hdk::setMessageBoxResponder({});

  EXPECT_EQ(app.ExitCode(), 0);
  EXPECT_EQ(pages, (std::vector<UINT>{IDD_PAGE_WELCOME, IDD_PAGE_FIRMWARE_VERSION, IDD_PAGE_FIRMWARE_UPDATE,
                                      IDD_PAGE_FINISH}));
  ASSERT_EQ(boxes.size(), 1u);  // the question before the update
  EXPECT_EQ(boxes[0].rfind(u"Do you really want to update to the new firmware?", 0), 0u);
  EXPECT_FALSE(fs::exists(bench.device() / "fs" / "Temp" / "HD Firmware.exe"));
  EXPECT_EQ(bench.revisionAfterBoot(), "HDX 3.3.8");
  host.stop();
  unsetenv("HALCYON_RAPI_LINK");
}

}  // namespace
