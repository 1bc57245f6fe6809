#include "DiskDevice.h"

#include <vector>

#include "win32/devices.h"
#include "win32/errors.h"
#include "win32/kernel.h"

namespace hdk::fat {

DiskDevice::~DiskDevice() { CloseHandle(disk_); }

DWORD DiskDevice::transfer(DWORD code, uint32_t start, uint32_t count, uint8_t* buffer) {
  std::vector<uint8_t> bytes(sgRequestSize(1));
  auto* request = reinterpret_cast<SG_REQ*>(bytes.data());
  request->sr_start = start;
  request->sr_num_sec = count;
  request->sr_num_sg = 1;
  request->sr_sglist[0] = SG_BUF{buffer, count * kSectorBytes};
  DWORD returned = 0;
  if (DeviceIoControl(disk_, code, bytes.data(), DWORD(bytes.size()), nullptr, 0, &returned, nullptr))
    return ERROR_SUCCESS;
  DWORD error = GetLastError();
  return error ? error : DWORD(ERROR_GEN_FAILURE);
}

}  // namespace hdk::fat
