#include <gtest/gtest.h>

#include "DialUpRecords.h"
#include "DriverSettings.h"
#include "InstallerKeys.h"
#include "TempDevice.h"
#include "win32/registry.h"

namespace chanmux {
namespace {

using namespace chanmux::testing;

class DriverSettingsTest : public ::testing::Test {
 protected:
  hdk::testing::TempDevice device;
};

TEST_F(DriverSettingsTest, ReadsWhatTheInstallerWrote) {
  seedInstallerKeys();
  const auto com = readPortSettings(u"Drivers\\VirtCom3");
  ASSERT_TRUE(com);
  EXPECT_EQ(com->atDlci, 17);
  EXPECT_EQ(com->gsmDlci, 41);
  EXPECT_EQ(com->gprsDlci, 49);
  EXPECT_EQ(readPortSettings(u"Drivers\\VirtCom")->atDlci, 1);
  EXPECT_EQ(readPortSettings(u"Drivers\\VirtCom2")->gprsDlci, 9);
  EXPECT_EQ(readDeviceId(), std::u16string(kJacketDeviceId));
  EXPECT_EQ(readTraceMask(), 0u);  // no "LogMUX" key: no trace
  setMachineDword(u"LogMUX", u"Mask", 0x10000008);
  EXPECT_EQ(readTraceMask(), 0x10000008u);
}

TEST_F(DriverSettingsTest, RefusesDlcisThatNameNoDataChannel) {
  seedInstallerKeys();
  struct Case {
    const char16_t* value;
    uint32_t dlci;
    PortSettingsError error;
  };
  const Case cases[] = {
      {u"DLCI_AT", 0, PortSettingsError::AtDlci},     // the control channel
      {u"DLCI_GSM", 64, PortSettingsError::GsmDlci},  // beyond the address octet
      {u"DLCI_GPRS", 0x131, PortSettingsError::GprsDlci},
  };
  for (const auto& c : cases) {
    seedInstallerKeys();
    setMachineDword(u"Drivers\\VirtCom3", c.value, c.dlci);
    PortSettingsError error{};
    EXPECT_FALSE(readPortSettings(u"Drivers\\VirtCom3", &error));
    EXPECT_EQ(error, c.error);
  }
  PortSettingsError error{};
  EXPECT_FALSE(readPortSettings(u"Drivers\\VirtCom9", &error));
  EXPECT_EQ(error, PortSettingsError::NoKey);
}

// The device manager's active key names the driver key in "Key".
TEST_F(DriverSettingsTest, ParentPortValuesComeThroughTheActiveKey) {
  seedInstallerKeys();
  HKEY active = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\Active\\07", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &active, nullptr),
            ERROR_SUCCESS);
  const std::u16string rqm = u"Drivers\\BuiltIn\\RQM";
  RegSetValueExW(active, u"Key", 0, REG_SZ, reinterpret_cast<const BYTE*>(rqm.c_str()),
                 static_cast<DWORD>((rqm.size() + 1) * 2));
  RegCloseKey(active);

  auto settings = readParentPortSettings(u"Drivers\\Active\\07");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->deviceArrayIndex, 1u);
  EXPECT_FALSE(settings->noScratchPad);
  setMachineDword(rqm, u"NoScratchPad", 1);
  EXPECT_TRUE(readParentPortSettings(u"Drivers\\Active\\07")->noScratchPad);

  ParentPortSettingsError error{};
  setMachineDword(rqm, u"DeviceArrayIndex", 3);  // no fourth hardware slot
  EXPECT_FALSE(readParentPortSettings(u"Drivers\\Active\\07", &error));
  EXPECT_EQ(error, ParentPortSettingsError::DeviceArrayIndex);
  EXPECT_FALSE(readParentPortSettings(u"Drivers\\Active\\99", &error));
  EXPECT_EQ(error, ParentPortSettingsError::NoActiveKey);
  setMachineDword(u"Drivers\\Active\\08", u"Hnd", 1);  // an active key without "Key"
  EXPECT_FALSE(readParentPortSettings(u"Drivers\\Active\\08", &error));
  EXPECT_EQ(error, ParentPortSettingsError::NoDeviceKey);
}

TEST_F(DriverSettingsTest, ReadsTheDeviceConfigurationUpToItsSize) {
  setDeviceConfig(u"Internet", devCfg(1, u"internet"));
  const auto value = readDeviceConfigValue(u"Internet");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->size(), 644u);
  setDeviceConfig(u"Huge", std::vector<uint8_t>(645, 0));
  EXPECT_FALSE(readDeviceConfigValue(u"Huge"));
  EXPECT_FALSE(readDeviceConfigValue(u"Missing"));
}

}  // namespace
}  // namespace chanmux
