// The byte forms a connection carries: the device configuration block whose
// payload is the "HDDevCfg" value the multiplexer driver reads when a GPRS
// entry is dialled, and the modem configuration block handed to the phone
// book as the entry's device information. Little-endian, laid out by offset.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace linkpanel {

// "HDDevCfg": kind, access point name (100 UTF-16 units, no terminator when
// full), minimum and requested quality of service (precedence, delay,
// reliability, peak, mean), two reserved texts of 100 units.
inline constexpr size_t kDevCfgSize = 644;
inline constexpr size_t kDevCfgKind = 0;
inline constexpr size_t kDevCfgApn = 4;
inline constexpr size_t kDevCfgMinimumQos = 204;
inline constexpr size_t kDevCfgRequestedQos = 224;
inline constexpr size_t kDevCfgReserved1 = 244;
inline constexpr size_t kDevCfgReserved2 = 444;
inline constexpr size_t kDevCfgTextUnits = 100;
inline constexpr uint32_t kDevCfgKindGprs = 1;

inline constexpr size_t kDeviceConfigBlockSize = 668;
inline constexpr size_t kModemConfigBlockSize = 276;
// What the modem configuration's header says and the phone book gets.
inline constexpr size_t kModemConfigTotalConnMgr = 276;
inline constexpr size_t kModemConfigTotalClassic = 128;
inline constexpr size_t kModemConfigPayloadConnMgr = 252;
inline constexpr size_t kModemConfigPayloadClassic = 104;

using DeviceConfigBlock = std::array<uint8_t, kDeviceConfigBlockSize>;
using ModemConfigBlock = std::array<uint8_t, kModemConfigBlockSize>;

uint32_t readLe32(std::span<const uint8_t> bytes, size_t at);
void writeLe32(std::span<uint8_t> bytes, size_t at, uint32_t value);

// Header (668, 668, 668, raw bytes, 644, 24) and a zero payload.
DeviceConfigBlock emptyDeviceConfigBlock();
std::span<uint8_t> devCfgPayload(DeviceConfigBlock& block);
std::span<const uint8_t> devCfgPayload(const DeviceConfigBlock& block);

// A text field of the payload: up to `kDevCfgTextUnits` units, zero-filled,
// without terminator when it fills the field.
std::u16string readDevCfgText(std::span<const uint8_t> payload, size_t at);
void writeDevCfgText(std::span<uint8_t> payload, size_t at, std::u16string_view text);

// The modem configuration of the mode: header sizes and the minimal
// configuration (no wait for bong, 120 s set-up timer, modem flags 16,
// 115200 baud, 8 data bits, no parity, one stop bit); the version is written
// by `setModemConfigVersion` when a connection is created.
ModemConfigBlock emptyModemConfigBlock(bool connMgrMode);
void setModemConfigVersion(ModemConfigBlock& block, bool connMgrMode);

// What the phone book receives as device information, and the buffer it
// reads it back into: the payload alone with the Connection Manager, else
// the whole block with its header.
std::span<uint8_t> modemDeviceInfo(ModemConfigBlock& block, bool connMgrMode);
size_t modemDeviceInfoReadRoom(bool connMgrMode);

}  // namespace linkpanel
