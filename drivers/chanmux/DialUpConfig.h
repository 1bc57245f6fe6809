// What the connection settings applet stores for a GPRS dial-up entry, as
// the driver reads it when the dial-up stack dials "GPRS<n>": the entry's
// record in "\Windows\prv.dat" and its "HDDevCfg" registry value. Both come
// from outside the driver, so every length and terminator is checked and
// nothing is read past the end of what was stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace chanmux {

// prv.dat: 82-octet records; octets 0-1 the index (16-bit little-endian),
// octets 2-81 the entry name in UTF-16, zero-terminated.
inline constexpr size_t kPrvRecordSize = 82;
inline constexpr size_t kPrvNameOffset = 2;

// The name of the record with this index. The whole 16-bit index is compared,
// records without a terminated name are skipped, and an incomplete last
// record (a truncated file) is ignored.
std::optional<std::u16string> findEntryName(std::span<const uint8_t> prvFile, uint16_t index);

// HDDevCfg: kind at 0, APN (UTF-16, zero-terminated) from 4 up to 204,
// minimum QoS at 204 and requested QoS at 224 (five 32-bit values each).
inline constexpr uint32_t kGprsEntryKind = 1;
inline constexpr size_t kDeviceConfigSize = 644;
inline constexpr size_t kApnOffset = 4;
inline constexpr size_t kMinimumQosOffset = 204;
inline constexpr size_t kRequestedQosOffset = 224;
inline constexpr size_t kDeviceConfigUsed = kRequestedQosOffset + 5 * 4;

struct GprsDeviceConfig {
  uint32_t kind = 0;
  std::string apn;  // only characters that may stand inside a quoted AT argument
  std::array<uint32_t, 5> minimumQos{};    // precedence, delay, reliability, peak, mean
  std::array<uint32_t, 5> requestedQos{};  // 0 = not specified
};

enum class DeviceConfigError { WrongSize, ApnUnterminated, ApnNotText };

// Nothing when the value is malformed; `error` tells why.
std::optional<GprsDeviceConfig> parseDeviceConfig(std::span<const uint8_t> value, DeviceConfigError* error = nullptr);

// "AT+CGDCONT=1,,"<apn>"\r" (the PDP type left to the modem's default).
std::string gprsContextLine(const GprsDeviceConfig& config);
// "AT+CGQMIN=1,<p>,<d>,<r>,<peak>,<mean>;+CGQREQ=1,...\r", empty fields for 0.
std::string gprsQualityLine(const GprsDeviceConfig& config);

}  // namespace chanmux
