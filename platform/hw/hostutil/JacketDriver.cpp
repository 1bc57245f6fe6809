// The driver of the jacket control device, run in the device manager's host:
// each control call goes to the jacket hosted there.
#include <cstring>

#include "JacketDriver.h"
#include "hdk/JacketHardware.h"
#include "win32/errors.h"

namespace {

// The device context only marks a live instance; the jacket is looked up per
// call, so a jacket let go while handles are open fails them cleanly.
constexpr DWORD_PTR kLive = 1;

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

extern "C" {

DWORD_PTR JKT_Init(DWORD_PTR) {
  if (!hdk::hw::hostedJacket()) {
    SetLastError(ERROR_DEV_NOT_EXIST);
    return 0;
  }
  return kLive;
}

BOOL JKT_Deinit(DWORD_PTR) { return TRUE; }

DWORD_PTR JKT_Open(DWORD_PTR context, DWORD, DWORD) { return context; }

BOOL JKT_Close(DWORD_PTR) { return TRUE; }

BOOL JKT_IOControl(DWORD_PTR, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize, PDWORD actualOut) {
  if (actualOut) *actualOut = 0;
  auto jacket = hdk::hw::hostedJacket();
  if (!jacket) return fail(ERROR_DEV_NOT_EXIST);
  if (code == hdk::hw::IOCTL_JACKET_READ_ATTRIBUTES) {
    DWORD range[2] = {};
    if (!in || inSize != sizeof range) return fail(ERROR_INVALID_PARAMETER);
    std::memcpy(range, in, sizeof range);
    auto [offset, count] = range;
    if (offset > hdk::hw::kAttributeWindowSize || count > hdk::hw::kAttributeWindowSize - offset || !out ||
        outSize < count)
      return fail(ERROR_INVALID_PARAMETER);
    auto octets = jacket->readAttributes(offset, count);
    if (!octets) return fail(ERROR_NOT_READY);
    std::memcpy(out, octets->data(), count);
    if (actualOut) *actualOut = count;
    return TRUE;
  }
  if (code == hdk::hw::IOCTL_JACKET_WRITE_ATTRIBUTE) {
    DWORD write[2] = {};
    if (!in || inSize != sizeof write) return fail(ERROR_INVALID_PARAMETER);
    std::memcpy(write, in, sizeof write);
    if (write[0] >= hdk::hw::kAttributeWindowSize || write[1] > 0xFF) return fail(ERROR_INVALID_PARAMETER);
    return jacket->writeAttribute(write[0], uint8_t(write[1])) ? TRUE : fail(ERROR_NOT_READY);
  }
  DWORD value = 0;
  if (!in || inSize != sizeof value) return fail(ERROR_INVALID_PARAMETER);
  std::memcpy(&value, in, sizeof value);
  bool ok = false;
  switch (code) {
    case hdk::hw::IOCTL_JACKET_SET_POWER: ok = jacket->setPower(value != 0); break;
    case hdk::hw::IOCTL_JACKET_SET_INTERRUPT_ENABLED: ok = jacket->setInterruptEnabled(value != 0); break;
    case hdk::hw::IOCTL_JACKET_SET_INTERRUPT_WAKEUP: ok = jacket->setInterruptWakeup(value != 0); break;
    default: return fail(ERROR_NOT_SUPPORTED);
  }
  return ok ? TRUE : fail(ERROR_GEN_FAILURE);
}

}  // extern "C"
