// The library in one process with Chanmux.dll, the device manager and the
// simulated modem: the device started through its own serial channels on
// "HDX2:" and "HDX1:", the PIN asked for and given, and the network's loss and
// return followed from the unsolicited results.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChanmuxModem.h"
#include "DeviceEvents.h"
#include "DeviceImpl.h"
#include "EventReceiver.h"
#include "Library.h"
#include "LibraryChannel.h"

namespace {

using Status = DeviceImpl::Status;

class LibraryOnChanmux : public ::testing::Test {
 protected:
  ~LibraryOnChanmux() override {
    if (started_) GSM::exitLibrary();
    DeviceImpl::get()->shutdown();
    EventReceiver::get().destroy();
  }

  void start(hdk::sim::ModemSettings settings) {
    settings.registrationDelay = hdk::sim::Milliseconds(0);
    settings.simReadyDelay = hdk::sim::Milliseconds(0);
    modem_ = std::make_unique<ChanmuxModem>(settings);
    ASSERT_TRUE(modem_->isReady());
    setLibraryChannels(nullptr, nullptr);  // the library's own serial channels
    ASSERT_TRUE(GSM::initLibrary().isOk());
    started_ = true;
  }
  // The device holds its reports until it is ready; the statuses on the way
  // are read from the device.
  bool reaches(int status) { return pumpMessagesUntil([&] { return GSM::device.getStatus() == status; }); }
  bool heard(const std::string& entry) {
    return pumpMessagesUntil([&] { return std::find(events.log.begin(), events.log.end(), entry) != events.log.end(); });
  }

  std::unique_ptr<ChanmuxModem> modem_;
  DeviceEvents events;
  bool started_ = false;
};

TEST_F(LibraryOnChanmux, TheDeviceRunsAndFollowsTheNetworkGoingAndComingBack) {
  start(ChanmuxModem::unlockedSim());
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  EXPECT_EQ(events.statuses, (std::vector<int>{6, 16, 17}));  // powering up, ready, running
  // The multiplexer runs on the hosted jacket, so the library finds it present.
  EXPECT_TRUE(events.failures.empty()) << events.failures.size();
  ASSERT_TRUE(heard("signal 20"));
  events.log.clear();
  modem_->withModem([](hdk::sim::Modem& modem) { modem.loseNetwork(); });
  ASSERT_TRUE(heard("net 0=2")) << ::testing::PrintToString(events.log);  // searching
  EXPECT_EQ(GSM::device.getSignalStrength(), 0);
  modem_->withModem([](hdk::sim::Modem& modem) { modem.returnNetwork(); });
  ASSERT_TRUE(heard("net 0=1")) << ::testing::PrintToString(events.log);
  ASSERT_TRUE(heard("signal 20")) << ::testing::PrintToString(events.log);
  EXPECT_EQ(GSM::device.getStatus(), Status::cRunning);
}

TEST_F(LibraryOnChanmux, ACallFromTheNetworkPutsTheDeviceInACallUntilTheCallerHangsUp) {
  start(ChanmuxModem::unlockedSim());
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  std::optional<int> index;
  modem_->withModem([&](hdk::sim::Modem& modem) { index = modem.incomingCall("+4930123456"); });
  ASSERT_TRUE(index.has_value());
  ASSERT_TRUE(reaches(Status::cCallInProgress)) << ::testing::PrintToString(events.statuses);
  modem_->withModem([&](hdk::sim::Modem& modem) { modem.remoteHangUp(*index); });
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  EXPECT_EQ(events.statuses.back(), 17);
}

TEST_F(LibraryOnChanmux, APinLockedSimRunsOnceThePinIsGiven) {
  start(hdk::sim::ModemSettings{});
  ASSERT_TRUE(reaches(Status::cPinWanted)) << ::testing::PrintToString(events.statuses);
  ASSERT_TRUE(GSM::device.enterPin(u"1234").isOk());
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  EXPECT_EQ(events.statuses.back(), 17);
  EXPECT_EQ(GSM::device.getNetStatus(GSM::Device::cGsm), 1);
}

}  // namespace
