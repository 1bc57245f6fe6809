// A handheld with the jacket ready for the desktop updater: the remote-call
// host serving the link, the jacket disk mounted with a flash-disk driver
// that keeps its write switch (recorded in "HKLM\Test\FlashDisk"
// "Writable"); the platform's flash-write question is confirmed by
// Flasher.dll itself.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "DesktopTesting.h"
#include "DeviceManager.h"
#include "FlashBench.h"
#include "RemoteCallHost.h"
#include "hdk/ModalResponders.h"
#include "win32/registry.h"

namespace desktop::testing {

class UpdateBench {
 public:
  // `driver`: the built write-switch driver.
  bool start(const char* driver) {
    if (!bench_.ready()) return false;
    setenv("HALCYON_RAPI_LINK", bench_.device().c_str(), 1);
    if (!mountJacketDisk()) return false;
    std::filesystem::copy_file(driver, bench_.device() / "fs" / "Windows" / "WriteSwitchDisk.dll");
    if (!hdk::devices::DeviceManager::host().registerDevice(u"DSK", 1, u"WriteSwitchDisk.dll", 0)) return false;
    return host_.start();
  }
  ~UpdateBench() {
    host_.stop();
    unsetenv("HALCYON_RAPI_LINK");
  }
  // 1 while the disk takes writes, 0 while protected, 99 before the driver ran.
  DWORD writable() const { return diskWritable(); }
  std::filesystem::path disk(const char* relative) const { return bench_.device() / "fs" / "Velmor DISK" / relative; }
  const std::filesystem::path& device() const { return bench_.device(); }
  hdk::rapi::RemoteCallHost& host() { return host_; }
  firmware::testing::FlashBench& flash() { return bench_; }

 private:
  firmware::testing::FlashBench bench_{firmware::testing::Route::SerialDriver};
  hdk::rapi::RemoteCallHost host_;
};

}  // namespace desktop::testing
