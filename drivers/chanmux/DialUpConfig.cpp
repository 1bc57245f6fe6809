#include "DialUpConfig.h"

namespace chanmux {
namespace {

uint32_t le32(std::span<const uint8_t> v, size_t at) {
  return static_cast<uint32_t>(v[at]) | static_cast<uint32_t>(v[at + 1]) << 8 | static_cast<uint32_t>(v[at + 2]) << 16 |
         static_cast<uint32_t>(v[at + 3]) << 24;
}

// A zero-terminated UTF-16 text inside [begin, end); nothing without its terminator.
std::optional<std::u16string> terminatedText(std::span<const uint8_t> v, size_t begin, size_t end) {
  std::u16string text;
  for (size_t at = begin; at + 1 < end; at += 2) {
    const char16_t c = static_cast<char16_t>(v[at] | v[at + 1] << 8);
    if (c == 0) return text;
    text.push_back(c);
  }
  return std::nullopt;
}

void appendQos(std::string& line, const std::array<uint32_t, 5>& values) {
  for (uint32_t v : values) {
    line += ',';
    if (v != 0) line += std::to_string(v);
  }
}

}  // namespace

std::optional<std::u16string> findEntryName(std::span<const uint8_t> prvFile, uint16_t index) {
  for (size_t at = 0; at + kPrvRecordSize <= prvFile.size(); at += kPrvRecordSize) {
    const auto record = prvFile.subspan(at, kPrvRecordSize);
    if ((record[0] | record[1] << 8) != index) continue;
    if (auto name = terminatedText(record, kPrvNameOffset, kPrvRecordSize); name && !name->empty()) return name;
  }
  return std::nullopt;
}

std::optional<GprsDeviceConfig> parseDeviceConfig(std::span<const uint8_t> value, DeviceConfigError* error) {
  auto fail = [&](DeviceConfigError e) -> std::optional<GprsDeviceConfig> {
    if (error) *error = e;
    return std::nullopt;
  };
  if (value.size() < kDeviceConfigUsed || value.size() > kDeviceConfigSize) return fail(DeviceConfigError::WrongSize);
  GprsDeviceConfig config;
  config.kind = le32(value, 0);
  const auto apn = terminatedText(value, kApnOffset, kMinimumQosOffset);
  if (!apn) return fail(DeviceConfigError::ApnUnterminated);
  for (char16_t c : *apn) {
    // An APN is a domain name (23.003); a quote or a line end would end the
    // AT argument and let the stored value inject commands.
    if (c < 0x20 || c > 0x7E || c == '"') return fail(DeviceConfigError::ApnNotText);
    config.apn.push_back(static_cast<char>(c));
  }
  for (size_t i = 0; i < 5; ++i) {
    config.minimumQos[i] = le32(value, kMinimumQosOffset + 4 * i);
    config.requestedQos[i] = le32(value, kRequestedQosOffset + 4 * i);
  }
  return config;
}

std::string gprsContextLine(const GprsDeviceConfig& config) { return "AT+CGDCONT=1,,\"" + config.apn + "\"\r"; }

std::string gprsQualityLine(const GprsDeviceConfig& config) {
  std::string line = "AT+CGQMIN=1";
  appendQos(line, config.minimumQos);
  line += ";+CGQREQ=1";
  appendQos(line, config.requestedQos);
  line += '\r';
  return line;
}

}  // namespace chanmux
