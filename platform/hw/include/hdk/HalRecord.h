// The hardware-abstraction calls this process made, in order, for tests and
// the flash simulation's log: each accepted KernelIoControl with its 32-bit
// input (0 when it has none).
#pragma once

#include <vector>

#include "win32/types.h"

namespace hdk::hw {

struct HalCall {
  DWORD code;
  DWORD input;
  bool operator==(const HalCall&) const = default;
};

// The calls since the last take, oldest first.
std::vector<HalCall> takeHalCalls();

// The handheld setting that the platform query answers with (REG_DWORD under
// the handheld's settings key); absent or 0: the query fails.
inline constexpr char16_t kPlatformIdSetting[] = u"PlatformId";

}  // namespace hdk::hw
