// A disk driver's device reached through its handle with the platform's disk
// codes: sectors read and written as one-buffer scatter-gather requests.
#pragma once

#include "hdk/FatFileSystem.h"
#include "win32/diskio.h"

namespace hdk::fat {

class DiskDevice final : public BlockDevice {
 public:
  // Takes the open handle.
  DiskDevice(HANDLE disk, const DISK_INFO& info) : disk_(disk), info_(info) {}
  ~DiskDevice() override;
  uint32_t sectorCount() override { return info_.di_total_sectors; }
  DWORD read(uint32_t start, uint32_t count, uint8_t* into) override { return transfer(DISK_IOCTL_READ, start, count, into); }
  DWORD write(uint32_t start, uint32_t count, const uint8_t* from) override {
    return transfer(DISK_IOCTL_WRITE, start, count, const_cast<uint8_t*>(from));
  }
  HANDLE handle() const { return disk_; }

 private:
  DWORD transfer(DWORD code, uint32_t start, uint32_t count, uint8_t* buffer);
  HANDLE disk_;
  DISK_INFO info_;
};

}  // namespace hdk::fat
