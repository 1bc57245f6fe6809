// The registry values the driver reads at start and on a GPRS dial, read
// with their types and sizes checked: the installer, the applet or a person
// with a registry editor may have left anything there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win32/types.h"

namespace chanmux {

// HKLM "LogMUX" "Mask"; 0 when the key or value is missing or not a DWORD.
uint32_t readTraceMask();

// HKLM "Drivers\BuiltIn\RQM" "DeviceID": the jacket's plug-and-play identity
// (a string of at most 120 bytes).
std::optional<std::u16string> readDeviceId();

// The parent port's values in the driver's own key, which the "Key" of the
// device manager's active key for the driver names.
struct ParentPortSettings {
  uint32_t deviceArrayIndex = 0;
  // "NoScratchPad": the UART's presence test is skipped.
  bool noScratchPad = false;
};

enum class ParentPortSettingsError { NoActiveKey, NoDeviceKey, DeviceArrayIndex };

// "DeviceArrayIndex" is required and names one of the three hardware slots
// (0 to 2, all the same UART); "NoScratchPad" is 0 when missing.
std::optional<ParentPortSettings> readParentPortSettings(const std::u16string& activeKeyPath,
                                                         ParentPortSettingsError* error = nullptr);

// A port's key (Drivers\VirtCom, VirtCom2, VirtCom3).
struct PortSettings {
  uint32_t deviceArrayIndex = 0;
  uint8_t atDlci = 0;
  uint8_t gsmDlci = 0;
  uint8_t gprsDlci = 0;
};

enum class PortSettingsError { NoKey, DeviceArrayIndex, AtDlci, GsmDlci, GprsDlci };

// Each DLCI must name a data channel, 1 to 63: 0 is the control channel and
// larger values do not fit the address octet.
std::optional<PortSettings> readPortSettings(const std::u16string& keyPath, PortSettingsError* error = nullptr);

// HKCU "Comm\RasBook\<entry>" "HDDevCfg", raw; nothing when missing, not
// binary or longer than the applet ever writes.
std::optional<std::vector<uint8_t>> readDeviceConfigValue(const std::u16string& entryName);

}  // namespace chanmux
