// The software run onto the jacket's own disk: Blockstore.dll on the
// simulated flash chips, loaded by the device manager with the jacket, and
// the platform's FAT file system mounted on it, beside the link's host that
// serves the desktop. The disk holds an empty volume made by mkfs.fat, which
// the driver starts write-protected; once the jacket is out, dosfstools and
// mtools read the chips' array as a volume of their own.
// The driver keeps its windows onto the chips for the life of the process,
// so each test needs a process of its own (as ctest runs them).
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ScriptedMessageBoxes.h"
#include "BytesSource.h"
#include "DesktopTesting.h"
#include "DeviceManager.h"
#include "JacketDiskKey.h"
#include "OutsideTools.h"
#include "RemoteCallHost.h"
#include "TempDevice.h"
#include "TestBytes.h"
#include "UpdatePage.h"
#include "hdk/FileFaults.h"
#include "hdk/HostedJacket.h"
#include "hdk/MessageBoxes.h"
#include "hdk/ModalResponders.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/flashdisk.h"
#include "win32/rapi.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using desktop::testing::BytesSource;
using desktop::testing::Report;
using desktop::testing::UpdatePage;
using hdk::devices::DeviceManager;
using hdk::testing::pattern;
using hdk::testing::readHostFile;
using hdk::testing::runTool;
using hdk::testing::writeHostFile;

constexpr size_t kDiskBytes = 0x00100000;

// What the release carries, highest id first: the GSM library (larger than
// the driver's two cached erase blocks together), a skin in a folder whose
// name holds a blank, and a language file.
struct Carried {
  const char* name;
  const char* alias;
  Bytes bytes;
};
const std::vector<Carried>& carried() {
  static const std::vector<Carried> files{
      {"[JACKET_DIR]\\de\\HdxLang.dll", nullptr, pattern(3000, 1)},
      {"[JACKET_DIR]\\Launcher Skins\\Light Blue.lsk", nullptr, pattern(40000, 2)},
      {"[JACKET_DIR]\\RadioCore.dll", "[WINDOWS_DIR]\\RadioCore.dll", pattern(300000, 3)},
  };
  return files;
}

constexpr char kMap[] =
    "#\r\n# Halcyon Deck Software Map\r\n#\r\n# This file is generated automatically\r\n#\r\n"
    "[JACKET_DIR]\\de\\HdxLang.dll\r\n[JACKET_DIR]\\Launcher Skins\\Light Blue.lsk\r\n"
    "[JACKET_DIR]\\RadioCore.dll\r\n[WINDOWS_DIR]\\RadioCore.dll\r\n";

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The file read through the handheld's file calls.
Bytes readWhole(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  Bytes bytes(GetFileSize(file, nullptr));
  DWORD done = 0;
  if (!ReadFile(file, bytes.data(), DWORD(bytes.size()), &done, nullptr)) done = 0;
  CloseHandle(file);
  bytes.resize(done);
  return bytes;
}

// The error a program of the handheld meets writing a new file to the disk
// (0: it could).
DWORD writeError() {
  HANDLE file = CreateFileW(u"\\Velmor DISK\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  const char note[] = "note";
  DWORD done = 0;
  DWORD error = WriteFile(file, note, sizeof note, &done, nullptr) ? 0 : GetLastError();
  CloseHandle(file);
  if (error == 0) DeleteFileW(u"\\Velmor DISK\\new.txt");
  return error;
}

class VolumeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hdk::testing::diskToolsInstalled()) << "dosfstools and mtools are installed by tools/install-deps.sh";
    blockstore::testing::writeJacketDiskKey(device_.path(), {HOSTUTIL_PATH, BLOCKSTORE_PATH, FATFS_PATH},
                                            DWORD(kDiskBytes), true);
    fs::create_directories(device_.path() / "fs" / "Temp");
    work_ = device_.path() / "outside";
    fs::create_directories(work_);
    const fs::path made = work_ / "empty.img";
    ASSERT_EQ(runTool("mkfs.fat -F 12 -n JACKET -C " + made.string() + " 1024"), 0);
    writeHostFile(device_.path() / "flash.img", readHostFile(made));

    // A volume is there: the platform asks nothing about formatting. Nobody
    // answers the flash-write question: the update confirms it itself.
    hdk::setMessageBoxResponder(hdk::testing::tapping([](const hdk::MessageBoxRequest& box) {
      ADD_FAILURE() << "unexpected question";
      return hdk::defaultMessageBoxButton(box.type);
    }));

    DeviceManager& manager = DeviceManager::host();
    manager.setPortListener([this](bool arrival, const std::u16string& name) {
      std::lock_guard lock(mutex_);
      if (arrival && name == kFlashDiskDevice) diskArrived_ = true;
      changed_.notify_all();
    });
    jacket_ = std::make_unique<hdk::hw::HostedJacket>(manager);
    ASSERT_TRUE(jacket_->ok());
    ASSERT_NE(jacket_->flash(), nullptr);
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return diskArrived_; });
    }
    ASSERT_NE(GetFileAttributesW(u"\\Velmor DISK"), INVALID_FILE_ATTRIBUTES);

    setenv("HALCYON_RAPI_LINK", device_.path().c_str(), 1);
    ASSERT_TRUE(host_.start());

    for (auto it = carried().rbegin(); it != carried().rend(); ++it) {
      auto file = std::make_unique<BytesSource>(it->bytes);
      ASSERT_TRUE(file->SetName(it->name));
      if (it->alias) {
        ASSERT_TRUE(file->SetAlias(it->alias));
      }
      file->next = std::move(files_);
      files_ = std::move(file);
    }
  }
  void TearDown() override {
    hdk::files::clearFaults();
    host_.stop();
    unsetenv("HALCYON_RAPI_LINK");
    jacket_.reset();
    DeviceManager::shutdownHost();
    hdk::setModalDialogResponder({});
    hdk::setMessageBoxResponder({});
  }

  void run(UpdatePage& page) { ASSERT_TRUE(desktop::testing::runSoftwareUpdate(page, &flasherDll_, files_.get())); }

  // Out of the slot: the driver writes its cache back and goes. The chips'
  // array, dumped, must be a sound volume to fsck.fat.
  fs::path removeAndCheck() {
    host_.stop();
    jacket_.reset();
    fs::path image = work_ / "after.img";
    auto bytes = readHostFile(device_.path() / "flash.img");
    bytes.resize(kDiskBytes);
    writeHostFile(image, bytes);
    std::string report;
    EXPECT_EQ(runTool("fsck.fat -n " + image.string(), &report), 0) << report;
    return image;
  }
  // A file of the dumped volume as mtools reads it; empty when it is not there.
  Bytes outsideRead(const fs::path& image, const std::string& path) {
    const fs::path out = work_ / "read";
    fs::remove(out);
    if (runTool("mcopy -n -i " + image.string() + " \"::/" + path + "\" " + out.string()) != 0) return {};
    return readHostFile(out);
  }

  hdk::testing::TempDevice device_;
  fs::path work_;
  std::unique_ptr<hdk::hw::HostedJacket> jacket_;
  hdk::rapi::RemoteCallHost host_;
  BytesSource flasherDll_{desktop::testing::readFile(FLASHER_DLL_PATH)};
  std::unique_ptr<CDataSource> files_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool diskArrived_ = false;
};

TEST_F(VolumeRunTest, AnEmptyVolumeGetsEveryFileAndTheMapAndIsProtectedAgain) {
  // As the jacket came: nothing of the handheld may write to it.
  ASSERT_EQ(writeError(), DWORD(ERROR_WRITE_PROTECT));

  UpdatePage page;
  run(page);
  ASSERT_EQ(page.finals(), 1);
  EXPECT_EQ(page.final().message, UINT(WM_UPDATE_STATUS)) << std::hex << page.final().l;
  for (const auto& file : carried()) {
    const std::string name = std::string(file.name).substr(12);
    EXPECT_EQ(readWhole(u"\\Velmor DISK" + std::u16string(name.begin(), name.end())), file.bytes) << file.name;
  }
  EXPECT_EQ(text(readWhole(u"\\Velmor DISK\\Package.txt")), kMap);
  EXPECT_EQ(GetFileAttributesW(u"\\Windows\\RadioCore.dll"), INVALID_FILE_ATTRIBUTES) << "aliases are only recorded";
  EXPECT_EQ(GetFileAttributesW(u"\\Temp\\Flasher.Dll"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(writeError(), DWORD(ERROR_WRITE_PROTECT));

  const fs::path image = removeAndCheck();
  EXPECT_EQ(text(outsideRead(image, "Package.txt")), kMap);
  EXPECT_EQ(outsideRead(image, "RadioCore.dll"), carried()[2].bytes);
  EXPECT_EQ(outsideRead(image, "Launcher Skins/Light Blue.lsk"), carried()[1].bytes);
}

// A run that fails on its way leaves no map, keeps what was written whole,
// and the disk write-protected: switched off by the run itself while the
// link is up, by the handheld's host when the desktop's session ends.
struct Failure {
  const char* name;
  bool dropLink;  // else the handheld fails the second file's write
  DWORD error;
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

class FailedVolumeRunTest : public VolumeRunTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailedVolumeRunTest, LeavesTheWrittenFilesAndTheDiskProtected) {
  UpdatePage page;
  if (GetParam().dropLink) {
    // The cable goes while the second file is on its way.
    page.onReport = [&](const Report& r) {
      if (r.message == WM_UPDATE_STATUS && r.w == STATUS_COPYING && r.l == 2) host_.stop();
    };
  } else {
    hdk::files::failNth(hdk::files::FaultPoint::Write, 3);  // Flasher.dll, the first file, then this one
  }
  run(page);
  ASSERT_EQ(page.finals(), 1);
  EXPECT_EQ(page.final().message, UINT(WM_UPDATE_ERROR));
  EXPECT_EQ(DWORD(page.final().l), GetParam().error);
  hdk::files::clearFaults();
  EXPECT_EQ(writeError(), DWORD(ERROR_WRITE_PROTECT));
  EXPECT_EQ(GetFileAttributesW(u"\\Velmor DISK\\Package.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(readWhole(u"\\Velmor DISK\\de\\HdxLang.dll"), carried()[0].bytes);

  const fs::path image = removeAndCheck();
  EXPECT_EQ(outsideRead(image, "de/HdxLang.dll"), carried()[0].bytes);
  EXPECT_TRUE(outsideRead(image, "Package.txt").empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, FailedVolumeRunTest,
                         ::testing::Values(Failure{"LinkDropped", true, DWORD(RAPI_E_CONNECTION_RESET)},
                                           Failure{"WriteFailed", false, DWORD(ERROR_WRITE_FAULT)}),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace
