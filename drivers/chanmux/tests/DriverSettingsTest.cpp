#include <gtest/gtest.h>

#include "DialUpRecords.h"
#include "DriverSettings.h"
#include "InstallerKeys.h"
#include "TempDevice.h"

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
