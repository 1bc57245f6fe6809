#include <cstring>
#include <mutex>
#include <utility>

#include "hdk/HalRecord.h"
#include "hdk/HandheldSettings.h"
#include "win32/errors.h"
#include "win32/hal.h"

namespace hdk::hw {
namespace {

std::mutex recordMutex;
std::vector<HalCall> record;

void remember(DWORD code, DWORD input) {
  std::lock_guard lock(recordMutex);
  // Bounded: a driver running for long keeps only the recent calls.
  if (record.size() >= 4096) record.erase(record.begin(), record.begin() + 2048);
  record.push_back({code, input});
}

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

std::vector<HalCall> takeHalCalls() {
  std::lock_guard lock(recordMutex);
  return std::exchange(record, {});
}

}  // namespace hdk::hw

BOOL KernelIoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) {
  using namespace hdk::hw;
  if (returned) *returned = 0;
  switch (code) {
    case IOCTL_HAL_PLATFORM_QUERY: {
      WORD selector = 0;
      if (!in || inSize < sizeof selector || !out || outSize < HAL_PLATFORM_QUERY_SIZE)
        return fail(ERROR_INVALID_PARAMETER);
      std::memcpy(&selector, in, sizeof selector);
      if (selector != HAL_PLATFORM_QUERY_SELECTOR) return fail(ERROR_INVALID_PARAMETER);
      DWORD id = hdk::settings::readDword(kPlatformIdSetting, 0);
      if (id == 0) return fail(ERROR_NOT_SUPPORTED);  // a handheld without the query
      std::memset(out, 0, HAL_PLATFORM_QUERY_SIZE);
      std::memcpy(static_cast<BYTE*>(out) + HAL_PLATFORM_ID_OFFSET, &id, sizeof id);
      if (returned) *returned = HAL_PLATFORM_QUERY_SIZE;
      remember(code, selector);
      return TRUE;
    }
    case IOCTL_HAL_INTERRUPT_CONTROL:
    case IOCTL_HAL_FLASH_POWER: {
      DWORD value = 0;
      if (!in || inSize != sizeof value) return fail(ERROR_INVALID_PARAMETER);
      std::memcpy(&value, in, sizeof value);
      if (code == IOCTL_HAL_FLASH_POWER) {
        if (!out || outSize < sizeof value) return fail(ERROR_INVALID_PARAMETER);
        std::memset(out, 0, sizeof value);
        if (returned) *returned = sizeof value;
      }
      remember(code, value);
      return TRUE;
    }
    case IOCTL_HAL_FLASH_WRITE_ENABLE:
    case IOCTL_HAL_FLASH_WRITE_DISABLE: remember(code, 0); return TRUE;
    default: return fail(ERROR_NOT_SUPPORTED);
  }
}
