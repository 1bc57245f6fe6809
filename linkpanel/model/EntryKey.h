// The applet's values beside a phone-book entry's own, under HKEY_CURRENT_USER
// "Comm\RasBook\<name>": the marker "CreatedByHDC" (DWORD 1) that makes the
// entry the applet's, and for GPRS the "HDDevCfg" value the driver reads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace linkpanel {

std::u16string entryKeyPath(std::u16string_view name);

// Creates the entry's key when missing; false when the key or a value
// could not be written.
bool writeEntryMarker(std::u16string_view name);
bool writeEntryDeviceConfig(std::u16string_view name, std::span<const uint8_t> payload);
// Deletes the marker and, with `deviceConfig`, "HDDevCfg"; a value already
// missing counts as deleted. False when the key cannot be opened or a
// present value stays.
bool deleteEntryValues(std::u16string_view name, bool deviceConfig);

bool entryKeyExists(std::u16string_view name);
bool hasEntryMarker(std::u16string_view name);
// At most 644 bytes of "HDDevCfg"; nothing when the value is missing.
std::optional<std::vector<uint8_t>> readEntryDeviceConfig(std::u16string_view name);

}  // namespace linkpanel
