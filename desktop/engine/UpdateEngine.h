// The update engine's two runs, each on a worker thread that reports to the
// page that started it with WM_UPDATE_STATUS, WM_UPDATE_ERROR and
// WM_UPDATE_INFO (DeviceLink.h): the software run writes every carried device
// file to the jacket disk and the map Package.txt; the firmware run stages
// the flasher and its images in "\Temp" and runs it.
#pragma once

#include <string>

#include "CarriedFiles.h"
#include "DataSource.h"
#include "DeviceLink.h"

inline constexpr DWORD UPDATE_E_GENERAL = 0x2FF00001;
inline constexpr DWORD UPDATE_E_HANDHELD_POWER = 0x2FF00002;
inline constexpr DWORD UPDATE_E_DESKTOP_POWER = 0x2FF00003;
inline constexpr DWORD UPDATE_E_NO_JACKET = 0x2FF00006;
inline constexpr DWORD UPDATE_E_NO_CONNECTION = 0x2FF00007;
inline constexpr DWORD UPDATE_E_LINK_LOST_FLASHING = 0x2FF00008;
inline constexpr DWORD UPDATE_E_STORAGE = 0x2FF00009;
inline constexpr DWORD UPDATE_E_STAGING = 0x2FF0000A;
inline constexpr DWORD UPDATE_E_FLASH_BEFORE_ERASE = 0x2FF0000B;
inline constexpr DWORD UPDATE_E_FLASH_AFTER_ERASE = 0x2FF0000C;
inline constexpr DWORD UPDATE_E_NO_PORT = 0x2FF0000D;
inline constexpr WPARAM UPDATE_EXCEPTION = 0xFFFFFFFF;

enum UpdateStatus : WPARAM {
  STATUS_CONNECTING = 1,
  STATUS_COPYING = 2,
  STATUS_CHECKING = 3,
  STATUS_BLOCK = 4,
  STATUS_FIRMWARE = 5,
  STATUS_COMPLETING = 6,
  STATUS_COMPLETED = 7,
};
enum UpdateInfo : WPARAM { INFO_RANGE = 0, INFO_AC = 1, INFO_SYNC = 2, INFO_DEVICE_PATH = 3, INFO_FILE_COUNT = 4 };

using kilnapp::kPackageHeader;
inline constexpr DWORD kFlasherProgramMemory = 900000;

UINT StatusStringId(DWORD code);
// 0 with ERROR_NOT_FOUND for a code without a text of its own.
UINT ErrorStringId(DWORD code);

bool StartSoftwareUpdate(HWND page, CDataSource* flasherDll, CDataSource* files, HANDLE cancel, HANDLE* thread,
                         DWORD* threadId);
// `module` holds the flasher's language files (ids 136 to 141).
bool StartFirmwareUpdate(HWND page, const char* flasherPath, const char* preloaderPath, const char* firmwarePath,
                         CDataSource* flasherDll, CDataSource* flasherExe, CDataSource* preloader,
                         CDataSource* firmware, HANDLE cancel, HANDLE* thread, DWORD* threadId,
                         HMODULE module = nullptr);

DWORD SoftwareUpdateThread(LPVOID parameters);
DWORD FirmwareUpdateThread(LPVOID parameters);
