#include "FlashCodes.h"

#include "win32/errors.h"
#include "win32/kernel.h"
#include <iterator>

UINT StepStringId(DWORD step) {
  static constexpr UINT kIds[] = {2049, 2054, 2055, 2056, 2057, 2058, 2059, 2060, 2061};
  return step < std::size(kIds) ? kIds[step] : 2048;
}

UINT FlashErrorStringId(DWORD code) {
  switch (code) {
    case FLASH_E_GENERAL: return 1536;
    case FLASH_E_NO_REPLY: return 1537;
    case FLASH_E_ERASE: return 1538;
    case FLASH_E_WRITE: return 1539;
    case FLASH_E_ATTEMPTS: return 1540;
    case FLASH_E_CANCELLED: return 1544;
    case FLASH_E_NO_JACKET: return 1545;
    case FLASH_E_CANNOT_START: return 1547;
    default: break;
  }
  if ((code & 0xFFFF0000u) == FLASH_E_UNEXPECTED) return 1543;
  SetLastError(ERROR_NOT_FOUND);
  return 0;
}
