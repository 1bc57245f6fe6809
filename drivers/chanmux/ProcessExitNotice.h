// The platform's notice, as a device control call on an open, that the
// process holding the open ends (its close follows).
#pragma once

#include <cstdint>
#include <cstring>

#include "win32/devices.h"

namespace chanmux {

inline bool isProcessExitNotice(uint32_t code, const void* in, uint32_t inSize) {
  if (code != IOCTL_PSL_NOTIFY || !in || inSize != sizeof(DEVICE_PSL_NOTIFY)) return false;
  DEVICE_PSL_NOTIFY notice;
  std::memcpy(&notice, in, sizeof notice);
  return notice.dwFlags == DLL_PROCESS_EXITING;
}

}  // namespace chanmux
