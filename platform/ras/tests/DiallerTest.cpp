// The dialler's refusals before anything reaches a port.
#include <gtest/gtest.h>

#include <cstring>

#include "TempDevice.h"
#include "hdk/RasLink.h"
#include "win32/errors.h"
#include "win32/ras.h"
#include "win32/registry.h"

namespace {

void addEntry(const std::u16string& name, const std::u16string& number, const std::u16string& device) {
  RASENTRY entry;
  std::memset(&entry, 0, sizeof entry);
  entry.dwSize = sizeof entry;
  number.copy(entry.szLocalPhoneNumber, RAS_MaxPhoneNumber);
  device.copy(entry.szDeviceName, RAS_MaxDeviceName);
  ASSERT_EQ(RasSetEntryProperties(nullptr, name.c_str(), &entry, sizeof entry, nullptr, 0), 0u);
}

DWORD dial(const std::u16string& name, HRASCONN& call) {
  RASDIALPARAMS params{};
  params.dwSize = sizeof params;
  name.copy(params.szEntryName, RAS_MaxEntryName);
  call = nullptr;
  return RasDial(nullptr, nullptr, &params, 0, nullptr, &call);
}

TEST(Dialler, RefusesWhatCannotBeDialled) {
  hdk::testing::TempDevice device;
  HKEY modem = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"ExtModems\\Line", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &modem,
                            nullptr),
            ERROR_SUCCESS);
  const std::u16string port = u"COM9:";
  RegSetValueExW(modem, u"Port", 0, REG_SZ, reinterpret_cast<const BYTE*>(port.c_str()),
                 static_cast<DWORD>((port.size() + 1) * 2));
  RegCloseKey(modem);
  addEntry(u"Injected", u"123\rAT+CFUN=0", u"Line");
  addEntry(u"Empty", u"", u"Line");
  addEntry(u"Nowhere", u"GPRS0", u"Unknown modem");
  addEntry(u"No port", u"GPRS0", u"Line");

  struct Case {
    const char16_t* entry;
    DWORD result;
  };
  const Case cases[] = {
      {u"Missing", ERROR_CANNOT_FIND_PHONEBOOK_ENTRY},
      {u"a\\b", ERROR_CANNOT_FIND_PHONEBOOK_ENTRY},
      {u"Injected", ERROR_NO_DIALTONE},
      {u"Empty", ERROR_NO_DIALTONE},
      {u"Nowhere", ERROR_DEVICE_DOES_NOT_EXIST},
      {u"No port", ERROR_PORT_NOT_AVAILABLE},
  };
  for (const auto& c : cases) {
    HRASCONN call = nullptr;
    EXPECT_EQ(dial(c.entry, call), c.result);
    EXPECT_EQ(hdk::ras::connectionPort(call), INVALID_HANDLE_VALUE);
    if (call) {
      EXPECT_EQ(RasHangUp(call), 0u);
    }
  }
  EXPECT_EQ(RasHangUp(nullptr), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
