#include "DriverSettings.h"

#include "DialUpConfig.h"
#include "FrameTypes.h"
#include "win32/registry.h"

namespace chanmux {
namespace {

constexpr size_t kMaxDeviceIdBytes = 120;
constexpr size_t kMaxKeyPathBytes = 512;
constexpr uint32_t kHardwareSlots = 3;

class Key {
 public:
  Key(HKEY root, const std::u16string& path) {
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  explicit operator bool() const { return key_ != nullptr; }

  std::optional<uint32_t> dword(const char16_t* name) const {
    DWORD type = 0;
    BYTE data[4];
    DWORD size = sizeof data;
    if (RegQueryValueExW(key_, name, nullptr, &type, data, &size) != ERROR_SUCCESS || type != REG_DWORD || size != 4)
      return std::nullopt;
    return static_cast<uint32_t>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24);
  }

  // The value's bytes when it has this type and at most `limit` bytes.
  std::optional<std::vector<uint8_t>> bytes(const char16_t* name, DWORD expectedType, size_t limit) const {
    DWORD type = 0;
    std::vector<uint8_t> data(limit + 1);
    DWORD size = static_cast<DWORD>(data.size());
    if (RegQueryValueExW(key_, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS || type != expectedType ||
        size > limit)
      return std::nullopt;
    data.resize(size);
    return data;
  }

 private:
  HKEY key_ = nullptr;
};

std::optional<uint8_t> dataDlci(const Key& key, const char16_t* name) {
  const auto value = key.dword(name);
  if (!value || *value == kControlDlci || *value > kMaxDlci) return std::nullopt;
  return static_cast<uint8_t>(*value);
}

// A REG_SZ value's text up to its terminator.
std::u16string text(const std::vector<uint8_t>& data) {
  std::u16string value;
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (c == 0) break;
    value.push_back(c);
  }
  return value;
}

}  // namespace

uint32_t readTraceMask() {
  Key key(HKEY_LOCAL_MACHINE, u"LogMUX");
  return key ? key.dword(u"Mask").value_or(0) : 0;
}

std::optional<std::u16string> readDeviceId() {
  Key key(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\RQM");
  if (!key) return std::nullopt;
  const auto data = key.bytes(u"DeviceID", REG_SZ, kMaxDeviceIdBytes);
  if (!data) return std::nullopt;
  std::u16string id = text(*data);
  if (id.empty()) return std::nullopt;
  return id;
}

std::optional<ParentPortSettings> readParentPortSettings(const std::u16string& activeKeyPath,
                                                         ParentPortSettingsError* error) {
  auto fail = [&](ParentPortSettingsError e) -> std::optional<ParentPortSettings> {
    if (error) *error = e;
    return std::nullopt;
  };
  std::u16string devicePath;
  {
    Key active(HKEY_LOCAL_MACHINE, activeKeyPath);
    if (!active) return fail(ParentPortSettingsError::NoActiveKey);
    const auto path = active.bytes(u"Key", REG_SZ, kMaxKeyPathBytes);
    if (!path) return fail(ParentPortSettingsError::NoDeviceKey);
    devicePath = text(*path);
  }
  Key device(HKEY_LOCAL_MACHINE, devicePath);
  if (devicePath.empty() || !device) return fail(ParentPortSettingsError::NoDeviceKey);
  ParentPortSettings settings;
  const auto index = device.dword(u"DeviceArrayIndex");
  if (!index || *index >= kHardwareSlots) return fail(ParentPortSettingsError::DeviceArrayIndex);
  settings.deviceArrayIndex = *index;
  settings.noScratchPad = device.dword(u"NoScratchPad").value_or(0) != 0;
  return settings;
}

std::optional<PortSettings> readPortSettings(const std::u16string& keyPath, PortSettingsError* error) {
  auto fail = [&](PortSettingsError e) -> std::optional<PortSettings> {
    if (error) *error = e;
    return std::nullopt;
  };
  Key key(HKEY_LOCAL_MACHINE, keyPath);
  if (!key) return fail(PortSettingsError::NoKey);
  PortSettings settings;
  const auto index = key.dword(u"DeviceArrayIndex");
  if (!index) return fail(PortSettingsError::DeviceArrayIndex);
  settings.deviceArrayIndex = *index;
  const auto at = dataDlci(key, u"DLCI_AT");
  if (!at) return fail(PortSettingsError::AtDlci);
  const auto gsm = dataDlci(key, u"DLCI_GSM");
  if (!gsm) return fail(PortSettingsError::GsmDlci);
  const auto gprs = dataDlci(key, u"DLCI_GPRS");
  if (!gprs) return fail(PortSettingsError::GprsDlci);
  settings.atDlci = *at;
  settings.gsmDlci = *gsm;
  settings.gprsDlci = *gprs;
  return settings;
}

std::optional<std::vector<uint8_t>> readDeviceConfigValue(const std::u16string& entryName) {
  Key key(HKEY_CURRENT_USER, u"Comm\\RasBook\\" + entryName);
  if (!key) return std::nullopt;
  return key.bytes(u"HDDevCfg", REG_BINARY, kDeviceConfigSize);
}

}  // namespace chanmux
