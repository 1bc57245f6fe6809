// The road from the desktop updater onwards: a fresh handheld whose jacket
// disk is empty is updated through the link with the release the built
// KilnApp.exe carries; that jacket in the slot then makes the handheld's
// installer copy the software, restart the handheld as it asks and start
// the main program, whose PIN screen takes the PIN; and the diagnostics
// program, started from the jacket disk, finds the software of the map the
// updater wrote complete.
// The jacket disk is the folder form here: the sanitizer build's programs
// do not fit the jacket's flash (the update onto the FAT volume on the flash
// chips is tested with the update engine). While the desktop updates, this
// process plays the handheld's side of the link, with a stand-in of the disk
// driver that keeps the write switch; the handheld then boots under its
// supervisor, every program a process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CarriedFiles.h"
#include "DataSource.h"
#include "DesktopTesting.h"
#include "DeviceManager.h"
#include "DiagnosticsScreen.h"
#include "Exceptions.h"
#include "FreshHandheld.h"
#include "HandheldProcess.h"
#include "MainProgramFixture.h"
#include "RemoteCallHost.h"
#include "TempDevice.h"
#include "UpdatePage.h"
#include "hdk/HostedJacket.h"
#include "hdk/ModalResponders.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/modules.h"
#include "win32/process.h"

namespace {

namespace fs = std::filesystem;
using shelltest::MainProgramFixture;
using shelltest::waitUntil;

constexpr auto kBoot = std::chrono::seconds(300);

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// The lines of a software map that name files, in sorted order.
std::vector<std::string> namedFiles(const std::string& map) {
  std::vector<std::string> names;
  for (std::string line : split(map, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') names.push_back(line);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool tapCaption(const std::u16string& caption) {
  return waitUntil([&] {
    HWND key = MainProgramFixture::findWindow(u"Button", caption);
    return key && MainProgramFixture::tap(key);
  });
}

class UpdaterRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hdk::layout::writeFreshHandheld());
    for (const auto& library : split(PLATFORM_LIBRARIES, ':'))
      fs::copy_file(library, device_.path() / "fs" / "Windows" / fs::path(library).filename());
    // The jacket's disk as it comes: mounted and empty.
    ASSERT_TRUE(desktop::testing::mountJacketDisk());
  }
  void TearDown() override {
    if (diagnostics_.hProcess) {
      TerminateProcess(diagnostics_.hProcess, 1);
      WaitForSingleObject(diagnostics_.hProcess, INFINITE);
      CloseHandle(diagnostics_.hProcess);
    }
    handheld_.reset();
  }

  // The desktop's software update through the link, with what KilnApp.exe
  // carries; the handheld's side served in this process. The map it wrote.
  std::string updateFromTheDesktop() {
    fs::copy_file(DISK_DRIVER_PATH, device_.path() / "fs" / "Windows" / "WriteSwitchDisk.dll");
    auto& manager = hdk::devices::DeviceManager::host();
    // The jacket in the slot, for the handheld's side to find its disk.
    auto jacket = std::make_unique<hdk::hw::HostedJacket>(manager);
    EXPECT_TRUE(jacket->ok());
    EXPECT_TRUE(manager.registerDevice(u"DSK", 1, u"WriteSwitchDisk.dll", 0));
    setenv("HALCYON_RAPI_LINK", device_.path().c_str(), 1);
    hdk::rapi::RemoteCallHost host;
    EXPECT_TRUE(host.start());
    // The person on the handheld allows writing to the flash.
    hdk::setModalDialogResponder([](const hdk::ModalDialogRequest& request) { request.end(IDOK); });

    // The updater's own file, read as data where the desktop installed it.
    fs::create_directories(device_.path() / "fs" / "Desktop");
    // (A link to the built file where the two share a disk: it is large.)
    const fs::path installed = device_.path() / "fs" / "Desktop" / "KilnApp.exe";
    std::error_code linked;
    fs::create_hard_link(KILNAPP_PATH, installed, linked);
    if (linked) fs::copy_file(KILNAPP_PATH, installed);
    HMODULE updater = LoadLibraryExW(u"\\Desktop\\KilnApp.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(updater, nullptr) << GetLastError();
    SetStringSource(updater);
    desktop::testing::UpdatePage page;
    if (updater) {
      CResourceDataSource flasherDll(updater);
      EXPECT_TRUE(flasherDll.Load(132, kDataFile));
      auto files = BuildFileList(updater);
      EXPECT_TRUE(desktop::testing::runSoftwareUpdate(page, &flasherDll, files.get()));
    }
    EXPECT_EQ(page.finals(), 1);
    EXPECT_EQ(page.final().message, UINT(WM_UPDATE_STATUS)) << std::hex << page.final().l;
    EXPECT_EQ(desktop::testing::diskWritable(), 0u) << "the disk is write-protected again";

    SetStringSource(nullptr);
    if (updater) FreeLibrary(updater);
    hdk::setModalDialogResponder({});
    host.stop();
    unsetenv("HALCYON_RAPI_LINK");
    jacket.reset();
    hdk::devices::DeviceManager::shutdownHost();
    const auto map = desktop::testing::readFile(device_.path() / "fs" / "Velmor DISK" / "Package.txt");
    return std::string(map.begin(), map.end());
  }

  hdk::testing::TempDevice device_;
  std::unique_ptr<HandheldProcess> handheld_;
  PROCESS_INFORMATION diagnostics_{};
};

TEST_F(UpdaterRoad, TheUpdatedJacketInstallsAndItsSoftwareChecksComplete) {
  const std::string map = updateFromTheDesktop();
  ASSERT_FALSE(HasFailure());
  // The map lists what the release carries, each of it on the disk as built.
  EXPECT_EQ(namedFiles(map), namedFiles(kilnapp::SoftwareMapOf(DELIVERABLES)));
  for (const auto& entry : fs::recursive_directory_iterator(DELIVERABLES)) {
    if (!entry.is_regular_file()) continue;
    const auto carried = kilnapp::CarriedFileFor(fs::relative(entry.path(), DELIVERABLES).generic_string());
    if (!carried || carried->installName.empty()) continue;
    std::string relative = carried->installName.substr(12);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const fs::path written = device_.path() / "fs" / "Velmor DISK" / relative.substr(1);
    EXPECT_TRUE(fs::exists(written) && fs::file_size(written) == entry.file_size()) << carried->installName;
  }

  // The jacket in the slot of a fresh handheld.
  handheld_ = std::make_unique<HandheldProcess>(SUPERVISOR);
  ASSERT_TRUE(handheld_->waitForLog("handheld: restart 1", 1, kBoot)) << HandheldProcess::log();
  ASSERT_TRUE(handheld_->waitForLog("hostutil: PPC_InstallCompleted 0", 1, kBoot)) << HandheldProcess::log();
  EXPECT_EQ(HandheldProcess::countInLog("handheld: restart"),
            1 + HandheldProcess::countInLog("Autosetup: The running software could not be closed"))
      << HandheldProcess::log();
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"SIM PIN") != nullptr; }, kBoot))
      << HandheldProcess::log();
  for (char16_t key : std::u16string(u"1234")) ASSERT_TRUE(tapCaption(std::u16string(1, key)));
  ASSERT_TRUE(tapCaption(u"OK"));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"SIM PIN") == nullptr; }))
      << HandheldProcess::log();

  // The diagnostics program from the jacket disk, as the release put it there.
  ASSERT_TRUE(CreateProcessW(u"\\Velmor DISK\\Diagnostic.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             nullptr, &diagnostics_));
  ASSERT_TRUE(waitUntil([] { return diagnostictest::windowsTitled(u"Diagnostics").size() == 1; }))
      << HandheldProcess::log();
  const HWND results = diagnostictest::runTests(diagnostictest::windowsTitled(u"Diagnostics")[0]);
  ASSERT_NE(results, nullptr) << HandheldProcess::log();
  const std::string report = diagnostictest::saveReport(results, u"updated");
  EXPECT_NE(report.find("Software in flash memory is complete."), std::string::npos) << report;
}

}  // namespace
