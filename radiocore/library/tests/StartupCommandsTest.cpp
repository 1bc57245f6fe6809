// What the device makes of the modem's reports: the GPRS classes, the
// operator's name, the signal with its smoothing and its "not known" value,
// and the held status reports.
#include <gtest/gtest.h>

#include <algorithm>

#include "AtCommandsConfiguration.h"
#include "DeviceImpl.h"
#include "OperatorNameEvent.h"
#include "hdk/Text.h"
#include "win32/system.h"
#include "LibraryFixture.h"

namespace {

TEST(GprsClass, NamesGiveTheirNumbersAndOthersUnknown) {
  EXPECT_EQ(AtCommands::Configuration::gprsClassOf(u"A"), 1);
  EXPECT_EQ(AtCommands::Configuration::gprsClassOf(u"B"), 2);
  EXPECT_EQ(AtCommands::Configuration::gprsClassOf(u"CG"), 3);
  EXPECT_EQ(AtCommands::Configuration::gprsClassOf(u"CC"), 4);
  EXPECT_EQ(AtCommands::Configuration::gprsClassOf(u"C"), 0);
  EXPECT_EQ(AtCommands::Configuration::gprsClassOf(nullptr), 0);
}

TEST(OperatorName, EachCodingDecodesToTheName) {
  struct Case {
    int coding;
    const char* hex;
    const char* name;
  };
  // Packed texts written out from 23.038's packing, least significant bits first.
  for (const Case& c : {Case{0, "D4F29C0E", "Test"}, Case{0, "4F78591EA6BFE5", "Operator"},
                        // Seven characters in seven bytes: the filler carriage return is no character.
                        Case{0, "D4F29C9E769F1B", "Testing"}, Case{1, "414243", "ABC"}, Case{2, "00410042", "AB"},
                        Case{2, "0041004", "A"}, Case{1, "41424", "AB"}, Case{3, "4142", ""}, Case{0, "", ""}}) {
    StringBuffer name;
    OperatorNameEvent::decode(c.coding, c.hex, name);
    EXPECT_EQ(name.isEmpty() ? std::string() : hdk::toUtf8(name.getText()), c.name) << c.coding << " " << c.hex;
  }
}

class DeviceState : public LibraryFixture {
 protected:
  DeviceEvents events;
};

TEST_F(DeviceState, FallsAreAveragedRisesTakenAndUnknownKeepsTheLevel) {
  DeviceImpl& device = *DeviceImpl::get();
  device.setNetStatus(GSM::Device::cGsm, 1);
  struct Step {
    int rssi;
    int shown;
  };
  for (const Step& step : {Step{20, 20}, Step{10, 15}, Step{10, 12}, Step{25, 25},
                           // 27.007: 99 is "not known or not detectable", not a level.
                           Step{99, 25}, Step{32, 25}, Step{0, 12}}) {
    device.setSignal(step.rssi, 0);
    EXPECT_EQ(device.getSignalStrength(), step.shown) << step.rssi;
  }
  EXPECT_LE(device.getSignalStrength(), device.getMaxSignalStrength());
  // Unregistered, every report reads 0.
  device.setNetStatus(GSM::Device::cGsm, 2);
  device.setSignal(20, 0);
  EXPECT_EQ(device.getSignalStrength(), 0);
  EXPECT_EQ(events.log.back(), "signal 0");
}

TEST_F(DeviceState, StatusReportsAreHeldAfterALostSimUntilTheSimReturns) {
  DeviceImpl& device = *DeviceImpl::get();
  device.setStatus(DeviceImpl::cRunning);
  device.setStatus(DeviceImpl::cNoSim);
  // Reported as 0 while it happens; 11 afterwards, and later changes stay quiet.
  EXPECT_EQ(events.statuses, (std::vector<int>{17, 0}));
  EXPECT_EQ(device.getStatus(), DeviceImpl::cNoSim);
  device.setStatus(DeviceImpl::cPinWanted);
  EXPECT_EQ(events.statuses.size(), 2u);
  // A SIM inserted is seen as the SIM readiness poll (7), never as 12.
  device.setStatus(DeviceImpl::cSimInserted);
  EXPECT_EQ(std::count(events.statuses.begin(), events.statuses.end(), 12), 0);
  EXPECT_NE(device.getStatus(), 12);
}

}  // namespace

namespace {

DWORD idleTimeout(UINT action) {
  DWORD seconds = 0;
  EXPECT_TRUE(SystemParametersInfoW(action, 0, &seconds, 0));
  return seconds;
}

TEST_F(DeviceState, ACallKeepsTheHandheldOnAndItsTimeoutsComeBackHoweverTheCallEnds) {
  DeviceImpl& device = *DeviceImpl::get();
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETBATTERYIDLETIMEOUT, 120, nullptr, 0));
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETEXTERNALIDLETIMEOUT, 300, nullptr, 0));
  for (int ending : {0, 1, 2}) {
    device.setStatus(DeviceImpl::cRunning);
    device.setCallInProgress(true);
    EXPECT_EQ(device.getStatus(), DeviceImpl::cCallInProgress);
    EXPECT_EQ(idleTimeout(SPI_GETBATTERYIDLETIMEOUT), 0u);
    EXPECT_EQ(idleTimeout(SPI_GETEXTERNALIDLETIMEOUT), 0u);
    switch (ending) {
      case 0:
        device.setCallInProgress(false);
        break;
      case 1:
        device.failDevice(GSM::Result(0, 4213, GSM::Result::cStringId));
        break;
      default:
        device.shutdown();
        break;
    }
    EXPECT_EQ(idleTimeout(SPI_GETBATTERYIDLETIMEOUT), 120u) << ending;
    EXPECT_EQ(idleTimeout(SPI_GETEXTERNALIDLETIMEOUT), 300u) << ending;
  }
}

}  // namespace
