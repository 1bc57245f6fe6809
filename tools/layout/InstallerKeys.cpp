#include "InstallerKeys.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "DeviceModel.h"
#include "RegistryKey.h"
#include "hdk/Text.h"

namespace hdk::layout {
namespace {

constexpr WCHAR kModemName[] = u"Velmor Halcyon Deck";
// The platform's modem configuration: version 0x0010, no wait for bong, a
// 5 s call set-up fail timer, modem flags 0x0110, 19200 baud, 8 data bits,
// one stop bit, no parity. Later operating systems take version 0x0020.
constexpr BYTE kDevConfig[25] = {0x10, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x10, 0x01, 0x00, 0x00, 0x00,
                                 0x4B, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr int kModelWithOrderOne = 4;

class KeyWriter {
 public:
  explicit KeyWriter(const std::u16string& path)
      : key_(HKEY_LOCAL_MACHINE, path.c_str(), nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr),
        ok_(key_.isOpen()) {}

  KeyWriter& text(LPCWSTR name, LPCWSTR value) {
    ok_ = key_.setText(name, value) && ok_;
    return *this;
  }
  KeyWriter& dword(LPCWSTR name, DWORD value) {
    ok_ = key_.setValue(name, &value, sizeof value, REG_DWORD) && ok_;
    return *this;
  }
  KeyWriter& binary(LPCWSTR name, const BYTE* data, DWORD size) {
    ok_ = key_.setValue(name, data, size, REG_BINARY) && ok_;
    return *this;
  }
  bool ok() const { return ok_; }

 private:
  RegistryKey key_;
  bool ok_;
};

bool writePort(const std::u16string& path, DWORD at, DWORD gsm, DWORD gprs) {
  return KeyWriter(path)
      .dword(u"DeviceArrayIndex", 0)
      .dword(u"DLCI_AT", at)
      .dword(u"DLCI_GSM", gsm)
      .dword(u"DLCI_GPRS", gprs)
      .text(u"Key", path.c_str())
      .ok();
}

}  // namespace

bool writeInstallerKeys() {
  std::u16string port = kModemPortPrefix + hdk::fromUtf8(std::to_string(kModemPortIndex)) + u":";
  BYTE devConfig[sizeof kDevConfig];
  std::copy(std::begin(kDevConfig), std::end(kDevConfig), devConfig);
  if (IsRecentOsBuild()) devConfig[0] = 0x20;

  bool ok = KeyWriter(u"Drivers\\BuiltIn\\RQM")
                .text(u"Dll", u"Chanmux.dll")
                .text(u"Prefix", kModemPortPrefix)
                .text(u"Tsp", u"Unimodem.dll")
                .text(u"DeviceID", kJacketDeviceId)
                .dword(u"DeviceArrayIndex", 1)
                .dword(u"DeviceType", 0)
                .dword(u"Order", GetDeviceModel() == kModelWithOrderOne ? 1 : 0)
                .dword(u"Index", kModemPortIndex)
                .binary(u"DevConfig", devConfig, sizeof devConfig)
                .ok();
  ok = KeyWriter(u"ExtModems\\Velmor Halcyon Deck")
           .text(u"Port", port.c_str())
           .text(u"FriendlyName", kModemName)
           .dword(u"DeviceType", 1)
           .ok() && ok;
  ok = KeyWriter(std::u16string(u"Drivers\\PCMCIA\\") + kJacketDeviceId)
           .dword(u"DeviceArrayIndex", 1)
           .dword(u"DeviceType", 3)
           .text(u"Dll", u"alaki.dll")
           .text(u"FriendlyName", kModemName)
           .text(u"Prefix", kModemPortPrefix)
           .text(u"Tsp", u"Unimodem.dll")
           .ok() && ok;
  ok = writePort(u"Drivers\\VirtCom", 1, 1, 1) && ok;
  ok = writePort(u"Drivers\\VirtCom2", 9, 9, 9) && ok;
  ok = writePort(u"Drivers\\VirtCom3", 17, 41, 49) && ok;
  return ok;
}

}  // namespace hdk::layout
