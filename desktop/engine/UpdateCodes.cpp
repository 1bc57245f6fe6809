#include "UpdateEngine.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/rapi.h"

UINT StatusStringId(DWORD code) {
  static constexpr UINT kIds[] = {2049, 2050, 2052, 2051, 2052, 1570, 2060, 2061};
  return code < sizeof kIds / sizeof kIds[0] ? kIds[code] : 2048;
}

UINT ErrorStringId(DWORD code) {
  switch (code) {
    case UPDATE_E_GENERAL: return 1536;
    case UPDATE_E_HANDHELD_POWER: return 1541;
    case UPDATE_E_DESKTOP_POWER: return 1548;
    case UPDATE_E_NO_POWER_STATUS: return 1542;
    case UPDATE_E_CANCELLED: return 1544;
    case UPDATE_E_NO_JACKET: return 1545;
    case UPDATE_E_NO_CONNECTION: return 1546;
    case UPDATE_E_LINK_LOST_FLASHING: return 1571;
    case UPDATE_E_STORAGE: return 1566;
    case UPDATE_E_STAGING: return 1567;
    case UPDATE_E_FLASH_BEFORE_ERASE: return 1568;
    case UPDATE_E_FLASH_AFTER_ERASE: return 1569;
    case UPDATE_E_NO_PORT: return 103;
    case DWORD(E_FAIL):
    case DWORD(RAPI_E_CONNECTION_RESET):
    case DWORD(RAPI_E_NOT_CONNECTED): return 1564;
    default: break;
  }
  SetLastError(ERROR_NOT_FOUND);
  return 0;
}
