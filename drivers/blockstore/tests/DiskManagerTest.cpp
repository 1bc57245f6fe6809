// Blockstore.dll loaded by the device manager when the jacket comes into the
// slot and gone when it leaves; the platform's flash-write question and the
// protect code reaching it by its device name.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>

#include "DeviceManager.h"
#include "JacketDiskKey.h"
#include "OwnWindowTaps.h"
#include "TempDevice.h"
#include "hdk/HalRecord.h"
#include "hdk/HandheldSettings.h"
#include "hdk/HostedFlash.h"
#include "hdk/HostedJacket.h"
#include "hdk/ModalResponders.h"
#include "win32/devices.h"
#include "win32/dialogs.h"
#include "win32/diskio.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/flashdisk.h"
#include "win32/hostutil.h"
#include "win32/messagebox.h"
#include "win32/modules.h"
#include "win32/registry.h"
#include "win32/user.h"

namespace {

using hdk::devices::DeviceManager;

class DiskManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    blockstore::testing::writeJacketDiskKey(device_.path(), {HOSTUTIL_PATH, BLOCKSTORE_PATH}, 0x00100000, false);
    manager_ = &DeviceManager::host();
    manager_->setPortListener([this](bool arrival, const std::u16string& name) {
      std::lock_guard lock(mutex_);
      if (arrival) names_.insert(name); else names_.erase(name);
      changed_.notify_all();
    });
  }
  void TearDown() override {
    hdk::setModalDialogResponder(nullptr);
    jacket_.reset();
    DeviceManager::shutdownHost();
  }
  void waitFor(const std::u16string& name, bool present) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return names_.count(name) == (present ? 1u : 0u); });
  }
  // One sector written through the device's handle, as the file system would.
  DWORD writeSector(HANDLE disk) {
    std::vector<uint8_t> sector(512, 0x5C);
    std::vector<uint8_t> bytes(sgRequestSize(1));
    auto* request = reinterpret_cast<SG_REQ*>(bytes.data());
    request->sr_start = 40;
    request->sr_num_sec = 1;
    request->sr_num_sg = 1;
    request->sr_sglist[0] = SG_BUF{sector.data(), 512};
    DWORD returned = 0;
    return DeviceIoControl(disk, DISK_IOCTL_WRITE, bytes.data(), DWORD(bytes.size()), nullptr, 0, &returned, nullptr)
               ? 0
               : GetLastError();
  }

  hdk::testing::TempDevice device_;
  DeviceManager* manager_ = nullptr;
  std::unique_ptr<hdk::hw::HostedJacket> jacket_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::u16string> names_;
};

TEST_F(DiskManagerTest, LoadedWithTheJacketAndAskedBeforeWriting) {
  jacket_ = std::make_unique<hdk::hw::HostedJacket>(*manager_);
  ASSERT_TRUE(jacket_->ok());
  ASSERT_NE(jacket_->flash(), nullptr);
  waitFor(kFlashDiskDevice, true);

  HANDLE disk = CreateFileW(kFlashDiskDevice, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(disk, INVALID_HANDLE_VALUE);
  // The folder name the file system mounts it under.
  WCHAR name[32] = {};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(disk, DISK_IOCTL_GETNAME, nullptr, 0, name, sizeof name, &returned, nullptr));
  EXPECT_EQ(std::u16string(name), u"Velmor DISK");

  HMODULE hostutil = LoadLibraryW(u"hostutil.dll");
  ASSERT_NE(hostutil, nullptr);
  auto enable = reinterpret_cast<PFN_PPC_EnableFlashWrite>(GetProcAddressW(hostutil, u"PPC_EnableFlashWrite"));
  auto disable = reinterpret_cast<PFN_PPC_DisableFlashWrite>(GetProcAddressW(hostutil, u"PPC_DisableFlashWrite"));
  ASSERT_TRUE(disable());
  EXPECT_EQ(writeSector(disk), DWORD(ERROR_WRITE_PROTECT));

  // The question names the code it guards in its first control; the button
  // tapped decides.
  int asked = 0;
  int answer = IDCANCEL;
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    ++asked;
    WCHAR text[64] = {};
    GetWindowTextW(GetDlgItem(request.dialog, 1001), text, 64);
    EXPECT_EQ(std::u16string(text), u"IOCTL_DISK_UNPROTECT");
    EXPECT_TRUE(hdk::testing::tapDialogItem(request.dialog, answer));
  });
  EXPECT_FALSE(enable());
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CANCELLED));
  EXPECT_EQ(writeSector(disk), DWORD(ERROR_WRITE_PROTECT));
  answer = IDOK;
  ASSERT_TRUE(enable());
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(writeSector(disk), 0u);
  CloseHandle(disk);

  // The jacket leaves the slot: the driver goes, and writes its cache back.
  jacket_->jacket().socket().remove();
  waitFor(kFlashDiskDevice, false);
  EXPECT_EQ(CreateFileW(kFlashDiskDevice, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(jacket_->flash()->flash().image().data()[40 * 512], 0x5C);
}

}  // namespace
