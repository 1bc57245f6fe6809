// The platform modem driver's device configuration, as dial-up entries carry
// it in their device information: a variable-string header of six 32-bit
// words followed by the minimal configuration. Byte forms, little-endian,
// given as offsets so that stored blocks never depend on structure layout.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unimodem {

// Variable-string header: total size, needed size, used size, string format,
// string size, string offset.
inline constexpr size_t kVarTotalSize = 0;
inline constexpr size_t kVarNeededSize = 4;
inline constexpr size_t kVarUsedSize = 8;
inline constexpr size_t kVarStringFormat = 12;
inline constexpr size_t kVarStringSize = 16;
inline constexpr size_t kVarStringOffset = 20;
inline constexpr size_t kVarHeaderSize = 24;
inline constexpr uint32_t kStringFormatBinary = 4;

// Minimal configuration, offsets inside the payload.
inline constexpr size_t kCfgVersion = 0;           // 16-bit
inline constexpr size_t kCfgWaitBong = 2;          // 16-bit
inline constexpr size_t kCfgCallSetupFailTimer = 4;  // 32-bit, seconds
inline constexpr size_t kCfgModemOptions = 8;      // 32-bit
inline constexpr size_t kCfgBaudRate = 12;         // 32-bit
inline constexpr size_t kCfgOptions = 16;          // 16-bit
inline constexpr size_t kCfgByteSize = 18;
inline constexpr size_t kCfgStopBits = 19;
inline constexpr size_t kCfgParity = 20;

// Version 0x0010 on older systems, 0x0020 on those with the Connection Manager.
inline constexpr uint16_t kVersionClassic = 0x0010;
inline constexpr uint16_t kVersionConnMgr = 0x0020;

}  // namespace unimodem
