#include "DriverKeys.h"

#include <algorithm>
#include <iterator>

#include "DeviceModel.h"
#include "Folders.h"
#include "RegistryKey.h"
#include "win32/files.h"

namespace {

constexpr BYTE kDevConfig[25] = {0x10, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x10, 0x01, 0x00, 0x00, 0x00,
                                 0x4B, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr int kModelWithOrderOne = 4;

void SetDword(RegistryKey& key, LPCWSTR name, DWORD value) { key.setValue(name, &value, sizeof value, REG_DWORD); }

}  // namespace

void WriteMultiplexerKeys(LPCWSTR portName) {
  // The port's letters before its first digit, and the number they lead to.
  WCHAR prefix[261] = {};
  DWORD index = 0;
  int i = 0;
  for (; portName[i] && !(portName[i] >= u'0' && portName[i] <= u'9') && i < 260; ++i) prefix[i] = portName[i];
  for (; portName[i] >= u'0' && portName[i] <= u'9'; ++i) index = index * 10 + DWORD(portName[i] - u'0');
  BYTE devConfig[sizeof kDevConfig];
  std::copy(std::begin(kDevConfig), std::end(kDevConfig), devConfig);
  if (IsRecentOsBuild()) devConfig[0] = 0x20;

  RegistryKey driver(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey, nullptr, 0, KEY_ALL_ACCESS, nullptr);
  driver.setText(u"Dll", u"Chanmux.dll");
  driver.setText(u"Prefix", prefix);
  driver.setText(u"Tsp", u"Unimodem.dll");
  driver.setText(u"DeviceID", kJacketPnpId);
  SetDword(driver, u"DeviceArrayIndex", 1);
  SetDword(driver, u"DeviceType", 0);
  SetDword(driver, u"Order", GetDeviceModel() == kModelWithOrderOne ? 1 : 0);
  SetDword(driver, u"Index", index);
  driver.setValue(u"DevConfig", devConfig, sizeof devConfig, REG_BINARY);

  RegistryKey modem(HKEY_LOCAL_MACHINE, kModemEntryKey, nullptr, 0, KEY_ALL_ACCESS, nullptr);
  modem.setText(u"Port", portName);
  modem.setText(u"FriendlyName", u"Velmor Halcyon Deck");
  SetDword(modem, u"DeviceType", 1);
}

void WritePcCardKey() {
  RegistryKey card(HKEY_LOCAL_MACHINE, kPcCardKey, nullptr, 0, KEY_ALL_ACCESS, nullptr);
  SetDword(card, u"DeviceArrayIndex", 1);
  SetDword(card, u"DeviceType", 3);
  card.setText(u"Dll", u"alaki.dll");
  card.setText(u"Prefix", u"COM");
  card.setText(u"Tsp", u"Unimodem.dll");
}

void DeleteDriverKeys() {
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPcCardKey);
}

void DeleteStartupShortcuts() {
  DeleteFileW(GetFilePath(FILE_STARTUP_SHORTCUT));
  DeleteFileW(GetFilePath(FILE_DEVICE_CHANGE_SHORTCUT));
}
