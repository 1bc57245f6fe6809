// What the device makes of the modem's reports: the PIN state words, the GPRS
// classes, and the signal with its smoothing and its "not known" value.
#include <gtest/gtest.h>

#include <algorithm>

#include "AtCommandsCPINQuery.h"
#include "AtCommandsConfiguration.h"
#include "DeviceImpl.h"
#include "LibraryFixture.h"

namespace {

TEST(PinState, OnlyTheSimPinAndPukStopTheDevice) {
  struct Case {
    const char16_t* word;
    int status;
  };
  for (const Case& c : {Case{u"READY", 16}, Case{u"SIM PIN", 13}, Case{u"SIM PUK", 14},
                        // PIN2 and PUK2 guard single services; the SIM itself is open.
                        Case{u"SIM PIN2", 16}, Case{u"SIM PUK2", 16}, Case{u"PH-SIM PIN", 16}, Case{u"", 16}}) {
    EXPECT_EQ(AtCommands::CPINQuery::statusOf(c.word), c.status) << ::testing::PrintToString(std::u16string(c.word));
  }
}

TEST(GprsClass, NamesGiveTheirNumbersAndOthersUnknown) {
  EXPECT_EQ(AtCommands::Configuration::gprsClassOf(u"A"), 1);
  EXPECT_EQ(AtCommands::Configuration::gprsClassOf(u"B"), 2);
  EXPECT_EQ(AtCommands::Configuration::gprsClassOf(u"CG"), 3);
  EXPECT_EQ(AtCommands::Configuration::gprsClassOf(u"CC"), 4);
  EXPECT_EQ(AtCommands::Configuration::gprsClassOf(u"C"), 0);
  EXPECT_EQ(AtCommands::Configuration::gprsClassOf(nullptr), 0);
}

class Signal : public LibraryFixture {
 protected:
  DeviceEvents events;
};

TEST_F(Signal, FallsAreAveragedRisesTakenAndUnknownKeepsTheLevel) {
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

TEST_F(Signal, StatusReportsAreHeldAfterALostSimUntilTheSimReturns) {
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
