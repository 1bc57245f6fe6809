// The update engine's runs against a handheld with the jacket: the link's
// host serves them, Flasher.dll answers through it, the jacket disk takes the
// files, and a stand-in flash-disk driver keeps the disk's write switch.
#include <gtest/gtest.h>

#include "BytesSource.h"
#include "DesktopTesting.h"
#include "UpdateBench.h"
#include "UpdatePage.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "DeviceManager.h"
#include "Exceptions.h"
#include "FlashBench.h"
#include "RemoteCallHost.h"
#include "TempDevice.h"
#include "UpdateEngine.h"
#include "WorkerWindow.h"
#include "hdk/FileFaults.h"
#include "hdk/HandheldSettings.h"
#include "hdk/ModalResponders.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/modules.h"
#include "win32/rapi.h"
#include "win32/registry.h"

namespace {

using Bytes = std::vector<uint8_t>;
using desktop::testing::BytesSource;
using desktop::testing::readFile;
namespace fs = std::filesystem;

using Page = desktop::testing::UpdatePage;
using desktop::testing::Report;

HMODULE loadTable(const fs::path& device, const char* name) {
  fs::copy_file(fs::path(TABLES_DIR) / name, device / "fs" / "Temp" / name, fs::copy_options::overwrite_existing);
  std::u16string path = u"\\Temp\\" + std::u16string(name, name + std::strlen(name));
  return LoadLibraryW(path.c_str());
}

TEST(CarriedFilesTest, TheFileListAndBadTables) {
  hdk::testing::TempDevice device;
  fs::create_directories(device.path() / "fs" / "Temp");
  HMODULE good = loadTable(device.path(), "Good.dll");
  ASSERT_NE(good, nullptr);
  SetStringSource(good);
  EXPECT_TRUE(IsSoftwarePresent());
  EXPECT_TRUE(IsFirmwarePresent());
  auto list = BuildFileList(good);
  std::vector<std::string> names;
  for (CDataSource* f = list.get(); f; f = f->next.get()) names.push_back(*f->Name() + (f->Alias() ? " | " + *f->Alias() : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"[JACKET_DIR]\\de\\HdxLang.dll", "[JACKET_DIR]\\Launcher.hdm",
                                             "[JACKET_DIR]\\RadioCore.dll | [WINDOWS_DIR]\\RadioCore.dll"}));
  DWORD count = 0;
  list->Rewind();
  const BYTE* start = list->GetData(&count, 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(start), count), "germa");
  EXPECT_NE(list->GetData(&count, -1), nullptr);
  EXPECT_EQ(count, 7u);
  EXPECT_NE(list->GetData(&count, -1), nullptr);  // at the end: the start, no bytes
  EXPECT_EQ(count, 0u);

  const std::pair<const char*, std::u16string> bad[] = {
      {"Short.dll", u"Cannot get the list of files to install.\r\nBad resource data (more files are expected)."},
      {"Long.dll", u"Cannot get the list of files to install.\r\nBad resource data (less files are expected)."},
      {"Zero.dll", u"Cannot get the list of files to install.\r\nBad resource data (wrong software files count)."},
  };
  for (const auto& [table, text] : bad) {
    HMODULE module = loadTable(device.path(), table);
    ASSERT_NE(module, nullptr) << table;
    SetStringSource(module);
    try {
      BuildFileList(module);
      ADD_FAILURE() << table << " built";
    } catch (Exception* e) {
      EXPECT_EQ(std::u16string(e->Text()) + u"\r\n" + e->Cause()->Text(), text) << table;
      FreeChain(e);
    }
    FreeLibrary(module);
  }
  HMODULE noName = loadTable(device.path(), "NoName.dll");
  SetStringSource(noName);
  bool thrown = false;
  try {
    BuildFileList(noName);
  } catch (Exception* e) {
    thrown = true;
    EXPECT_EQ(std::u16string(e->Text()), u"Cannot get the list of files to install.");
    FreeChain(e);
  }
  EXPECT_TRUE(thrown) << "a file without its name";
  SetStringSource(nullptr);
  FreeLibrary(noName);
  FreeLibrary(good);
}

class SoftwareRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench_.start(DISK_DRIVER_PATH));
    // Nobody answers the platform's flash-write question: the run goes on
    // unattended, as it does with nobody at the handheld.
    table_ = loadTable(bench_.device(), "Good.dll");
    ASSERT_NE(table_, nullptr);
    SetStringSource(table_);
    files_ = BuildFileList(table_);
  }
  void TearDown() override {
    hdk::files::clearFaults();
    hdk::setModalDialogResponder({});
    SetStringSource(nullptr);
    files_.reset();
    if (table_) FreeLibrary(table_);
  }
  void run(Page& page) { ASSERT_TRUE(desktop::testing::runSoftwareUpdate(page, &flasherDll_, files_.get())); }
  DWORD writable() { return bench_.writable(); }
  fs::path disk(const char* relative) { return bench_.disk(relative); }

  desktop::testing::UpdateBench bench_;
  HMODULE table_ = nullptr;
  std::unique_ptr<CDataSource> files_;
  BytesSource flasherDll_{readFile(FLASHER_DLL_PATH)};
};

TEST_F(SoftwareRunTest, EveryFileAndTheMapReachTheJacketDisk) {
  Page page;
  bool sawWritable = false;
  page.onReport = [&](const Report& r) {
    if (r.message == WM_UPDATE_INFO && r.w == INFO_DEVICE_PATH) sawWritable = sawWritable || writable() == 1;
  };
  run(page);
  ASSERT_EQ(page.finals(), 1);
  EXPECT_EQ(page.final().message, UINT(WM_UPDATE_STATUS)) << std::hex << page.final().l;
  EXPECT_EQ(readFile(disk("RadioCore.dll")), Bytes({'r', 'a', 'd', 'i', 'o', ' ', 'c', 'o', 'r', 'e'}));
  EXPECT_TRUE(fs::exists(disk("Launcher.hdm")));
  EXPECT_TRUE(fs::exists(disk("de/HdxLang.dll")));
  EXPECT_FALSE(fs::exists(bench_.device() / "fs" / "Windows" / "RadioCore.dll"));  // aliases are only recorded
  Bytes map = readFile(disk("Package.txt"));
  EXPECT_EQ(std::string(map.begin(), map.end()),
            "#\r\n# Halcyon Deck Software Map\r\n#\r\n# This file is generated automatically\r\n#\r\n"
            "[JACKET_DIR]\\de\\HdxLang.dll\r\n[JACKET_DIR]\\Launcher.hdm\r\n[JACKET_DIR]\\RadioCore.dll\r\n"
            "[WINDOWS_DIR]\\RadioCore.dll\r\n");
  EXPECT_TRUE(sawWritable);
  EXPECT_EQ(writable(), 0u);
  EXPECT_FALSE(fs::exists(bench_.device() / "fs" / "Temp" / "Flasher.Dll"));
  std::vector<std::u16string> paths;
  for (const auto& r : page.reports)
    if (!r.path.empty()) paths.push_back(r.path);
  EXPECT_EQ(paths.back(), u"\\Velmor DISK\\Package.txt");
}

// A write on the handheld that fails, or that takes fewer bytes than it was
// given, fails the run: no file is recorded as written.
TEST_F(SoftwareRunTest, AFailedOrShortWriteLeavesTheDiskProtected) {
  const struct {
    const char* fault;
    void (*arm)();
  } cases[] = {
      // Flasher.dll, the first file, then this one.
      {"failed", [] { hdk::files::failNth(hdk::files::FaultPoint::Write, 3); }},
      {"short", [] { hdk::files::shortenNthWrite(3); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    fs::remove(disk("Package.txt"));
    c.arm();
    Page page;
    run(page);
    hdk::files::clearFaults();
    ASSERT_EQ(page.finals(), 1);
    EXPECT_EQ(page.final().message, UINT(WM_UPDATE_ERROR));
    EXPECT_EQ(DWORD(page.final().l), DWORD(ERROR_WRITE_FAULT));
    EXPECT_EQ(writable(), 0u);
    EXPECT_FALSE(fs::exists(disk("Package.txt")));
  }
}

// An update over an installed jacket, cut in the middle: the disk is
// protected again, and no map passes its new and old files off as whole.
TEST_F(SoftwareRunTest, ALinkDroppedInTheMiddleLeavesTheDiskProtectedAndWithoutAMap) {
  Page installed;
  run(installed);
  ASSERT_EQ(installed.final().message, UINT(WM_UPDATE_STATUS));
  ASSERT_TRUE(fs::exists(disk("Package.txt")));
  // The run's one session ends on the handheld's side once it has seen the
  // desktop close it, which may come after the run's end.
  for (int i = 0; i < 500 && bench_.host().sessionsEnded() < 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const int sessionsEnded = bench_.host().sessionsEnded();
  ASSERT_EQ(sessionsEnded, 1);

  Page page;
  page.onReport = [&](const Report& r) {
    // The cable goes while the second file is on its way.
    if (r.message == WM_UPDATE_STATUS && r.w == STATUS_COPYING && r.l == 2) bench_.host().stop();
  };
  run(page);
  ASSERT_EQ(page.finals(), 1);
  EXPECT_EQ(page.final().message, UINT(WM_UPDATE_ERROR));
  EXPECT_EQ(DWORD(page.final().l), DWORD(RAPI_E_CONNECTION_RESET));
  EXPECT_EQ(ErrorStringId(DWORD(page.final().l)), 1564u);
  EXPECT_EQ(bench_.host().sessionsEnded(), sessionsEnded + 1);
  EXPECT_EQ(writable(), 0u);  // the host's session end protected it again
  EXPECT_FALSE(fs::exists(disk("Package.txt")));
}

// Both sides read the one setting here: a desktop that cannot tell its line
// status goes on, a handheld that does not report mains power is refused.
TEST_F(SoftwareRunTest, OnlyAHandheldOnMainsPowerIsUpdated) {
  ASSERT_TRUE(hdk::settings::setDword(hdk::settings::kAcLineStatus, 255));
  Page page;
  run(page);
  ASSERT_EQ(page.finals(), 1);
  EXPECT_EQ(page.final().message, UINT(WM_UPDATE_ERROR));
  EXPECT_EQ(DWORD(page.final().l), UPDATE_E_HANDHELD_POWER);
  EXPECT_EQ(page.final().w, 255u);
  EXPECT_FALSE(fs::exists(disk("RadioCore.dll")));

  ASSERT_TRUE(hdk::settings::setDword(hdk::settings::kAcLineStatus, AC_LINE_OFFLINE));
  Page second;
  run(second);
  EXPECT_EQ(DWORD(second.final().l), UPDATE_E_DESKTOP_POWER);
  EXPECT_EQ(second.final().w, 0u);
}

TEST(UpdateCodesTest, TextsOfTheCodes) {
  EXPECT_EQ(StatusStringId(4), 2052u);
  EXPECT_EQ(StatusStringId(9), 2048u);
  EXPECT_EQ(ErrorStringId(0x2FF0000D), 103u);
  EXPECT_EQ(ErrorStringId(0x80004005), 1564u);
  EXPECT_EQ(ErrorStringId(5), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_FOUND));
}

}  // namespace
