#include <cstring>

#include "hdk/HandheldSettings.h"
#include "win32/system.h"

BOOL GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX status, BOOL) {
  if (!status) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  using namespace hdk::settings;
  std::memset(status, 0, sizeof *status);
  // A handheld nobody described is on its cradle with a full battery.
  status->ACLineStatus = static_cast<BYTE>(readDword(kAcLineStatus, AC_LINE_ONLINE));
  status->BatteryFlag = static_cast<BYTE>(readDword(kBatteryFlag, BATTERY_FLAG_HIGH));
  status->BatteryLifePercent = static_cast<BYTE>(readDword(kBatteryLifePercent, 100));
  status->BatteryLifeTime = BATTERY_LIFE_UNKNOWN;
  status->BatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
  status->BackupBatteryFlag = BATTERY_FLAG_HIGH;
  status->BackupBatteryLifePercent = 100;
  status->BackupBatteryLifeTime = BATTERY_LIFE_UNKNOWN;
  status->BackupBatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
  return TRUE;
}
