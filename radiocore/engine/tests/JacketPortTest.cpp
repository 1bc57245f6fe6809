#include <gtest/gtest.h>

#include <string>

#include "Driver.h"
#include "TempDevice.h"
#include "win32/registry.h"

namespace {

class JacketPort : public ::testing::Test {
 protected:
  // An entry under "Drivers\Active" as the device manager writes it; a null
  // identity leaves "PnpId" out, as for a built-in driver.
  void addActiveEntry(const char16_t* key, const char16_t* name, const char16_t* pnpId) {
    HKEY entry = nullptr;
    const std::u16string path = std::u16string(u"Drivers\\Active\\") + key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &entry,
                              nullptr),
              ERROR_SUCCESS);
    setText(entry, u"Name", name);
    if (pnpId != nullptr) setText(entry, u"PnpId", pnpId);
    RegCloseKey(entry);
  }

  static void setText(HKEY key, const char16_t* value, const char16_t* text) {
    const auto bytes = static_cast<DWORD>((std::u16string(text).size() + 1) * sizeof(char16_t));
    RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
  }

  hdk::testing::TempDevice device;
};

TEST_F(JacketPort, TheJacketsPortIsFoundBehindBuiltInDriversWithoutIdentity) {
  addActiveEntry(u"01", u"COM1:", nullptr);
  addActiveEntry(u"02", u"TEL1:", nullptr);
  addActiveEntry(u"03", u"CF1:", u"Another_Card-1234");
  addActiveEntry(u"04", u"COM3:", u"Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70");
  EXPECT_TRUE(Driver::isJacketPort(u"COM3:"));
  EXPECT_FALSE(Driver::isJacketPort(u"COM1:"));
  EXPECT_FALSE(Driver::isJacketPort(u"CF1:"));
  EXPECT_FALSE(Driver::isJacketPort(nullptr));
}

TEST_F(JacketPort, NoJacketEntryMeansNoJacketPort) {
  EXPECT_FALSE(Driver::isJacketPort(u"COM3:"));
  addActiveEntry(u"01", u"COM3:", u"Another_Card-1234");
  EXPECT_FALSE(Driver::isJacketPort(u"COM3:"));
}

}  // namespace
