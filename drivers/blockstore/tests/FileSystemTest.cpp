// The jacket's flash disk as the handheld's programs meet it: the device
// manager loads the driver with the jacket, the driver has the platform mount
// its FAT file system, and the ordinary file calls on "\Velmor DISK" land on
// the simulated chips as a volume that dosfstools and mtools accept.
// The driver keeps its windows onto the chips for the life of the process, as
// on the handheld, so each test needs a process of its own (as ctest runs them).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>

#include "OwnWindowTaps.h"
#include "ScriptedMessageBoxes.h"
#include "DeviceManager.h"
#include "OutsideTools.h"
#include "JacketDiskKey.h"
#include "TempDevice.h"
#include "TestBytes.h"
#include "hdk/DeviceLog.h"
#include "hdk/HalRecord.h"
#include "hdk/HandheldSettings.h"
#include "hdk/HostedFlash.h"
#include "hdk/HostedJacket.h"
#include "hdk/MessageBoxes.h"
#include "hdk/ModalResponders.h"
#include "win32/dialogs.h"
#include "win32/diskio.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/flashcards.h"
#include "win32/flashdisk.h"
#include "win32/hostutil.h"
#include "win32/messagebox.h"
#include "win32/modules.h"
#include "win32/registry.h"
#include "win32/user.h"

namespace {

namespace fs = std::filesystem;
using hdk::devices::DeviceManager;
using hdk::testing::pattern;
using hdk::testing::readHostFile;
using hdk::testing::runTool;
using hdk::testing::writeHostFile;

constexpr size_t kDiskBytes = 0x00100000;

bool writeWhole(const std::u16string& path, const std::vector<uint8_t>& bytes, DWORD* error = nullptr) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return false;
  }
  DWORD done = 0;
  BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &done, nullptr);
  if (error) *error = ok ? 0 : GetLastError();
  CloseHandle(file);
  return ok && done == bytes.size();
}

std::vector<uint8_t> readWhole(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::vector<uint8_t> bytes(GetFileSize(file, nullptr));
  DWORD done = 0;
  ReadFile(file, bytes.data(), DWORD(bytes.size()), &done, nullptr);
  CloseHandle(file);
  bytes.resize(done);
  return bytes;
}

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hdk::testing::diskToolsInstalled()) << "dosfstools and mtools are installed by tools/install-deps.sh";
    blockstore::testing::writeJacketDiskKey(device_.path(), {HOSTUTIL_PATH, BLOCKSTORE_PATH, FATFS_PATH},
                                            DWORD(kDiskBytes), true);
    manager_ = &DeviceManager::host();
    manager_->setPortListener([this](bool arrival, const std::u16string& name) {
      std::lock_guard lock(mutex_);
      if (arrival) names_.insert(name);
      else names_.erase(name);
      changed_.notify_all();
    });
    work_ = device_.path() / "outside";
    fs::create_directories(work_);
  }
  void TearDown() override {
    hdk::setModalDialogResponder(nullptr);
    hdk::setMessageBoxResponder(nullptr);
    jacket_.reset();
    DeviceManager::shutdownHost();
  }
  void insert() {
    jacket_ = std::make_unique<hdk::hw::HostedJacket>(*manager_);
    ASSERT_TRUE(jacket_->ok());
    ASSERT_NE(jacket_->flash(), nullptr);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return names_.count(kFlashDiskDevice) == 1; });
  }
  // Out of the slot: the driver writes its cache back and goes; the chips'
  // array, dumped, is what an outside tool gets.
  fs::path removeAndDump(const std::string& name) {
    jacket_.reset();
    fs::path image = work_ / name;
    auto bytes = readHostFile(device_.path() / "flash.img");
    bytes.resize(kDiskBytes);
    writeHostFile(image, bytes);
    return image;
  }
  std::u16string jacketFolder() {
    WIN32_FIND_DATAW card;
    HANDLE find = FindFirstFlashCard(&card);
    if (find == INVALID_HANDLE_VALUE) return {};
    FindClose(find);
    return u"\\" + std::u16string(card.cFileName);
  }

  hdk::testing::TempDevice device_;
  DeviceManager* manager_ = nullptr;
  std::unique_ptr<hdk::hw::HostedJacket> jacket_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::u16string> names_;
  fs::path work_;
};

TEST_F(FileSystemTest, BlankFlashFormattedOnAgreementAndWrittenThroughTheFileCalls) {
  int asked = 0;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    ++asked;
    EXPECT_NE(box.text.find(u"Velmor DISK"), std::u16string::npos);
    return IDYES;
  }));
  insert();
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(jacketFolder(), u"\\Velmor DISK");
  EXPECT_EQ(GetFileAttributesW(u"\\Velmor DISK"), DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY));

  auto program = pattern(200000, 1), note = pattern(700, 2);
  ASSERT_TRUE(CreateDirectoryW(u"\\Velmor DISK\\Images", nullptr));
  ASSERT_TRUE(writeWhole(u"\\Velmor DISK\\Halcyon Deck.exe", program));
  ASSERT_TRUE(writeWhole(u"\\Velmor DISK\\Images\\Short lived note.txt", note));
  ASSERT_TRUE(CopyFileW(u"\\Velmor DISK\\Images\\Short lived note.txt", u"\\Windows\\note.txt", TRUE));
  EXPECT_EQ(readWhole(u"\\Windows\\note.txt"), note);
  ASSERT_TRUE(DeleteFileW(u"\\Velmor DISK\\Images\\Short lived note.txt"));
  ASSERT_TRUE(MoveFileW(u"\\Windows\\note.txt", u"\\Velmor DISK\\Images\\Kept.txt"));
  EXPECT_EQ(GetFileAttributesW(u"\\Windows\\note.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(readWhole(u"\\VELMOR disk\\halcyon deck.exe"), program);

  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(u"\\Velmor DISK\\Images\\*.txt", &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(found.cFileName), u"Kept.txt");
  EXPECT_EQ(found.nFileSizeLow, note.size());
  EXPECT_FALSE(FindNextFileW(find, &found));
  FindClose(find);

  // The folder goes with the jacket.
  auto image = removeAndDump("written.img");
  EXPECT_EQ(GetFileAttributesW(u"\\Velmor DISK\\Halcyon Deck.exe"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(jacketFolder(), u"");
  EXPECT_EQ(runTool("fsck.fat -n " + image.string()), 0);
  const std::string i = " -i " + image.string() + " ";
  ASSERT_EQ(runTool("mcopy -n" + i + "\"::/Halcyon Deck.exe\" " + (work_ / "p").string()), 0);
  EXPECT_EQ(readHostFile(work_ / "p"), program);
  ASSERT_EQ(runTool("mcopy -n" + i + "::/Images/Kept.txt " + (work_ / "k").string()), 0);
  EXPECT_EQ(readHostFile(work_ / "k"), note);
  EXPECT_NE(runTool("mdir" + i + "\"::/Images/Short lived note.txt\""), 0);
}

// A disk that holds no volume is formatted only when the person agrees: "No"
// leaves it unmounted and its bytes as they were, and the log says why.
TEST_F(FileSystemTest, RefusedFormatLeavesTheDiskUnmountedAndUntouched) {
  const auto before = pattern(kDiskBytes, 7);
  writeHostFile(device_.path() / "flash.img", before);
  int asked = 0;
  hdk::setMessageBoxResponder(hdk::testing::tapping([&](const hdk::MessageBoxRequest& box) {
    ++asked;
    EXPECT_NE(box.text.find(u"Velmor DISK"), std::u16string::npos);
    return IDNO;
  }));
  insert();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(jacketFolder(), u"");
  EXPECT_EQ(GetFileAttributesW(u"\\Velmor DISK"), INVALID_FILE_ATTRIBUTES);
  DWORD error = 0;
  EXPECT_FALSE(writeWhole(u"\\Velmor DISK\\new.txt", before, &error));
  std::ifstream log(hdk::deviceLogFile());
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "fatfs: Velmor DISK is not mounted: it holds no readable volume, and formatting was declined "
                      "(0x3ED)"),
            lines.end());

  auto image = removeAndDump("refused.img");
  EXPECT_EQ(readHostFile(image), before);
}

TEST_F(FileSystemTest, MkfsVolumeReadsAtOnceAndIsWrittenOnlyOnceWritingIsAllowed) {
  const fs::path made = work_ / "made.img";
  ASSERT_EQ(runTool("mkfs.fat -F 12 -n JACKET -C " + made.string() + " 1024"), 0);
  auto content = pattern(90000, 4);
  writeHostFile(work_ / "content", content);
  ASSERT_EQ(runTool("mcopy -i " + made.string() + " " + (work_ / "content").string() + " \"::/Radio Core.dll\""), 0);
  writeHostFile(device_.path() / "flash.img", readHostFile(made));

  // A volume is there: nobody is asked anything.
  hdk::setMessageBoxResponder(hdk::testing::tapping([](const hdk::MessageBoxRequest& box) {
    ADD_FAILURE() << "unexpected question";
    return hdk::defaultMessageBoxButton(box.type);
  }));
  insert();
  EXPECT_EQ(readWhole(u"\\Velmor DISK\\Radio Core.dll"), content);
  // A formatted disk starts write-protected.
  DWORD error = 0;
  EXPECT_FALSE(writeWhole(u"\\Velmor DISK\\new.txt", content, &error));
  EXPECT_EQ(error, DWORD(ERROR_WRITE_PROTECT));

  // The platform's flash-write question, agreed to with a tap on its OK.
  hdk::setModalDialogResponder([](const hdk::ModalDialogRequest& request) {
    EXPECT_TRUE(hdk::testing::tapDialogItem(request.dialog, IDOK));
  });
  HMODULE hostutil = LoadLibraryW(u"hostutil.dll");
  auto enable = reinterpret_cast<PFN_PPC_EnableFlashWrite>(GetProcAddressW(hostutil, u"PPC_EnableFlashWrite"));
  ASSERT_TRUE(enable && enable());
  DeleteFileW(u"\\Velmor DISK\\new.txt");
  ASSERT_TRUE(writeWhole(u"\\Velmor DISK\\new.txt", content, &error)) << error;
  ASSERT_TRUE(DeleteFileW(u"\\Velmor DISK\\Radio Core.dll"));

  auto image = removeAndDump("changed.img");
  EXPECT_EQ(runTool("fsck.fat -n " + image.string()), 0);
  ASSERT_EQ(runTool("mcopy -n -i " + image.string() + " ::/new.txt " + (work_ / "n").string()), 0);
  EXPECT_EQ(readHostFile(work_ / "n"), content);
  EXPECT_NE(runTool("mdir -i " + image.string() + " \"::/Radio Core.dll\""), 0);
}

// Power lost during the write-back of a new file, on a volume that held
// three files: the flash, dumped as it was when power went, read by fsck.fat
// and mtools. A block is erased before it is programmed, so the block being
// written when power goes loses everything it held, old clusters included.
class PowerCutTest : public FileSystemTest {
 protected:
  // The volume with "kept.txt" and "large.bin" in the boot block's data area
  // and "older.bin" from there on into the second block (its clusters 57 to
  // 81, of four sectors each from sector 37, lie in that block); then
  // "new.bin", in the second block only, written through the file calls;
  // power goes once `erases` erases of its write-back have ended.
  fs::path cutDuringTheWriteBack(uint32_t erases) {
    const fs::path made = work_ / "made.img";
    EXPECT_EQ(runTool("mkfs.fat -F 12 -n JACKET -C " + made.string() + " 1024"), 0);
    writeHostFile(work_ / "kept", kept_);
    writeHostFile(work_ / "large", large_);
    writeHostFile(work_ / "older", older_);
    const std::string i = " -i " + made.string() + " ";
    EXPECT_EQ(runTool("mcopy" + i + (work_ / "kept").string() + " ::/kept.txt"), 0);
    EXPECT_EQ(runTool("mcopy" + i + (work_ / "large").string() + " ::/large.bin"), 0);
    EXPECT_EQ(runTool("mcopy" + i + (work_ / "older").string() + " ::/older.bin"), 0);
    writeHostFile(device_.path() / "flash.img", readHostFile(made));

    insert();
    hdk::setModalDialogResponder([](const hdk::ModalDialogRequest& request) {
      EXPECT_TRUE(hdk::testing::tapDialogItem(request.dialog, IDOK));
    });
    HMODULE hostutil = LoadLibraryW(u"hostutil.dll");
    auto enable = reinterpret_cast<PFN_PPC_EnableFlashWrite>(GetProcAddressW(hostutil, u"PPC_EnableFlashWrite"));
    EXPECT_TRUE(enable && enable());
    DWORD error = 0;
    EXPECT_TRUE(writeWhole(u"\\Velmor DISK\\new.bin", pattern(60000, 7), &error)) << error;
    jacket_->flash()->flash().chip(0).cutPowerAfterErases(erases);
    // Out of the slot the driver writes its cache back; the dump is the
    // array as power left it.
    return removeAndDump("cut.img");
  }
  // The file as mtools reads it from the image; nothing when it is not there.
  std::optional<std::vector<uint8_t>> readBack(const fs::path& image, const char* name) {
    const fs::path out = work_ / "out";
    fs::remove(out);
    if (runTool("mcopy -n -i " + image.string() + " ::/" + name + " " + out.string()) != 0) return std::nullopt;
    return readHostFile(out);
  }
  bool readsBack(const fs::path& image, const char* name, const std::vector<uint8_t>& bytes) {
    return readBack(image, name) == bytes;
  }

  const std::vector<uint8_t> kept_ = pattern(700, 5);
  const std::vector<uint8_t> large_ = pattern(60000, 6);
  const std::vector<uint8_t> older_ = pattern(100000, 8);
};

// The boot block goes last: a cut in another block's write-back leaves the
// old tables and the files that lie wholly in other blocks; the new file is
// not there, and the old file with clusters in the erased block has lost
// them.
TEST_F(PowerCutTest, ACutInADataBlockLeavesTheVolumeAndLosesWhatThatBlockHeld) {
  const fs::path image = cutDuringTheWriteBack(1);
  EXPECT_EQ(runTool("fsck.fat -n " + image.string()), 0);
  EXPECT_TRUE(readsBack(image, "kept.txt", kept_));
  EXPECT_TRUE(readsBack(image, "large.bin", large_));
  EXPECT_NE(runTool("mdir -i " + image.string() + " ::/new.bin"), 0);
  // It starts at sector 161; sector 256, the second block's first, is its
  // byte 48640: what lay before is whole, what lay in the block is erased.
  const auto older = readBack(image, "older.bin");
  ASSERT_TRUE(older && older->size() == older_.size());
  constexpr size_t kInSecondBlock = (256 - 161) * 512;
  EXPECT_TRUE(std::equal(older_.begin(), older_.begin() + kInSecondBlock, older->begin()));
  EXPECT_EQ(std::vector<uint8_t>(older->begin() + kInSecondBlock, older->end()),
            std::vector<uint8_t>(older_.size() - kInSecondBlock, 0xFF));
}

// What is left: power lost between the boot block's erase and its
// programming loses the boot sector, the FAT and the root folder.
TEST_F(PowerCutTest, ACutInTheBootBlockLosesTheVolume) {
  const fs::path image = cutDuringTheWriteBack(2);
  EXPECT_NE(runTool("fsck.fat -n " + image.string()), 0);
  EXPECT_NE(runTool("mdir -i " + image.string() + " ::/kept.txt"), 0);
}

}  // namespace
