// System parameters, power status and the operating-system version of the
// handheld. The simulated handheld keeps them as settings in its registry
// (hdk/HandheldSettings.h), which tests and tools set.
#pragma once

#include "win32/errors.h"
#include "win32/types.h"

// SystemParametersInfoW actions of the handheld.
#define SPI_SETBATTERYIDLETIMEOUT 251u
#define SPI_GETBATTERYIDLETIMEOUT 252u
#define SPI_SETEXTERNALIDLETIMEOUT 253u
#define SPI_GETEXTERNALIDLETIMEOUT 254u
#define SPI_GETOEMINFO 258u

#define SPIF_UPDATEINIFILE 0x0001u
#define SPIF_SENDCHANGE 0x0002u

// The idle time-outs are seconds: the get actions write a DWORD to `param`,
// the set actions take the seconds in `uiParam`. SPI_GETOEMINFO writes the
// OEM text with its zero into `param`, a buffer of `uiParam` bytes; a buffer
// too small fails with ERROR_INSUFFICIENT_BUFFER, a handheld without the text
// with ERROR_FILE_NOT_FOUND.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, PVOID param, UINT winIni);
#define SystemParametersInfo SystemParametersInfoW

#define AC_LINE_OFFLINE 0x00
#define AC_LINE_ONLINE 0x01
#define AC_LINE_UNKNOWN 0xFF
#define BATTERY_FLAG_HIGH 0x01
#define BATTERY_FLAG_LOW 0x02
#define BATTERY_FLAG_CRITICAL 0x04
#define BATTERY_FLAG_CHARGING 0x08
#define BATTERY_FLAG_NO_BATTERY 0x80
#define BATTERY_FLAG_UNKNOWN 0xFF
#define BATTERY_PERCENTAGE_UNKNOWN 0xFF
#define BATTERY_LIFE_UNKNOWN 0xFFFFFFFFu

struct SYSTEM_POWER_STATUS_EX {
  BYTE ACLineStatus;
  BYTE BatteryFlag;
  BYTE BatteryLifePercent;
  BYTE Reserved1;
  DWORD BatteryLifeTime;
  DWORD BatteryFullLifeTime;
  BYTE Reserved2;
  BYTE BackupBatteryFlag;
  BYTE BackupBatteryLifePercent;
  BYTE Reserved3;
  DWORD BackupBatteryLifeTime;
  DWORD BackupBatteryFullLifeTime;
};
using PSYSTEM_POWER_STATUS_EX = SYSTEM_POWER_STATUS_EX*;

// `update` asks for fresh values; the simulated handheld always reads its
// current settings.
BOOL GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX status, BOOL update);

#define VER_PLATFORM_WIN32_CE 3u

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;

// dwOSVersionInfoSize must be the structure's size (else ERROR_INVALID_PARAMETER).
BOOL GetVersionExW(LPOSVERSIONINFOW info);
#define GetVersionEx GetVersionExW
#define OSVERSIONINFO OSVERSIONINFOW
