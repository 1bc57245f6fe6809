// The device's configuration when the engine gives up on it: flushed from the
// queue by a recovery before it ran, or met by a silent modem. The device
// waits in its ready status for that command, so it runs once more; a modem
// silent again fails the device instead of leaving it ready for ever.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Device.h"
#include "DeviceImpl.h"
#include "Driver.h"
#include "EventReceiver.h"
#include "ScriptedPort.h"
#include "TempDevice.h"
#include "win32/user.h"

namespace {

constexpr char kFirstLine[] = "AT+CREG=1;+CLIP=1;+COLP=1;+CGREG=1;+CCWA=1";

struct Failures : GSM::DeviceEventHandler {
  void eventFailure(const GSM::Result& failure) override { seen.push_back(failure); }
  std::vector<GSM::Result> seen;
};

class DeviceConfiguration : public ::testing::Test {
 protected:
  DeviceConfiguration() {
    driver.beginRun();
    driver.setState(Driver::cInitializing);
  }
  ~DeviceConfiguration() override {
    EventReceiver::get().runCompletedRequests();
    DeviceImpl::get()->shutdown();
  }
  // A modem that takes the configuration and reads its settings back (the
  // registrations are given between the class and the identity).
  void answerConfiguration(const char* registrations = "+CREG: 1,1\r\n\r\n+CGREG: 1,1\r\n") {
    for (const char* line : {kFirstLine, "AT+CMGF=1;+CNMI=1,1,2,1;+CSDH=1;_QSQI=1", "AT_QBBCCI=1;_QPONI=1",
                             "AT+STRT=200;+CUSD=1;+STPD=5,1F7FFF7F7F"}) {
      port.answer(line, "\r\nOK\r\n");
    }
    port.answer("AT_QSBM?;+CGCLASS?;+CREG?;+CGREG?;+CIMI", std::string("\r\n_QSBM: 4\r\n\r\n+CGCLASS: \"B\"\r\n\r\n") +
                                                             registrations + "\r\n262011234567890\r\n\r\nOK\r\n");
  }
  // The driver runs what waits, then the completions run, as the two threads would.
  void serveAndComplete() {
    driver.serveQueues();
    EventReceiver::get().runCompletedRequests();
  }
  size_t configurationsWritten() {
    const std::string written = port.getWritten();
    size_t count = 0;
    for (size_t at = written.find(kFirstLine); at != std::string::npos; at = written.find(kFirstLine, at + 1)) ++count;
    return count;
  }

  hdk::testing::TempDevice handheld;
  ScriptedPort port;
  // The library's own listener: unsolicited codes reach the library as on
  // the handheld.
  Driver driver{port, AtStreamListener::library()};
  DeviceImpl& device = *DeviceImpl::get();
  Failures failures;
};

TEST_F(DeviceConfiguration, OneFlushedByARecoveryRunsAgainAndTheDeviceRuns) {
  device.setStatus(DeviceImpl::cReady);
  // The recovery empties the priority queue before the configuration ran.
  driver.flushQueue(true);
  EventReceiver::get().runCompletedRequests();
  EXPECT_EQ(device.getStatus(), DeviceImpl::cReady);
  EXPECT_EQ(configurationsWritten(), 0u);

  answerConfiguration();
  serveAndComplete();
  EXPECT_EQ(configurationsWritten(), 1u);
  EXPECT_EQ(device.getStatus(), DeviceImpl::cRunning);
  EXPECT_EQ(device.getNetStatus(GSM::Device::cGsm), 1);
  EXPECT_TRUE(failures.seen.empty());
}

// The modem registers while it reads its settings back: its report, between
// the reply's lines, is newer than the status the reply gave.
TEST_F(DeviceConfiguration, ARegistrationReportedDuringTheReadBackIsKept) {
  device.setStatus(DeviceImpl::cReady);
  answerConfiguration("+CREG: 1,2\r\n\r\n+CREG: 1\r\n\r\n+CGREG: 1,2\r\n");
  // The report's event and the command's completion reach the user-interface
  // thread as messages, in the order they were posted.
  ASSERT_TRUE(EventReceiver::get().create().isOk());
  driver.serveQueues();
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EXPECT_EQ(device.getStatus(), DeviceImpl::cRunning);
  EXPECT_EQ(device.getNetStatus(GSM::Device::cGsm), 1);
  // No report of its own: the reply's word stands.
  EXPECT_EQ(device.getNetStatus(GSM::Device::cGprs), 2);
  // The queries the running device and the registration asked for are not
  // this test's.
  driver.flushQueue(true);
  driver.flushQueue(false);
  EventReceiver::get().runCompletedRequests();
  EventReceiver::get().destroy();
}

TEST_F(DeviceConfiguration, OneThatMetASilentModemRunsAgain) {
  device.setStatus(DeviceImpl::cReady);
  serveAndComplete();  // nothing answers
  EXPECT_EQ(configurationsWritten(), 1u);
  EXPECT_EQ(device.getStatus(), DeviceImpl::cReady);

  answerConfiguration();
  serveAndComplete();
  EXPECT_EQ(configurationsWritten(), 2u);
  EXPECT_EQ(device.getStatus(), DeviceImpl::cRunning);
  EXPECT_TRUE(failures.seen.empty());
}

TEST_F(DeviceConfiguration, AModemSilentTwiceFailsTheDevice) {
  device.setStatus(DeviceImpl::cReady);
  serveAndComplete();
  serveAndComplete();
  EXPECT_EQ(configurationsWritten(), 2u);
  EXPECT_EQ(device.getStatus(), DeviceImpl::cOutOfOrder);
  ASSERT_EQ(failures.seen.size(), 1u);
  EXPECT_EQ(failures.seen[0].errorCode(), 4213u);
  EXPECT_EQ(failures.seen[0].functionCode(), 4102);
  // Nothing more is tried.
  serveAndComplete();
  EXPECT_EQ(configurationsWritten(), 2u);
}

TEST_F(DeviceConfiguration, OneDiscardedAfterTheDeviceMovedOnIsLeftToTheRecovery) {
  device.setStatus(DeviceImpl::cReady);
  driver.flushQueue(true);
  // The recovery's report arrives first: the SIM is polled again, which leads
  // back to ready and a configuration of its own.
  device.setStatus(DeviceImpl::cBackInService);
  EventReceiver::get().runCompletedRequests();
  EXPECT_EQ(device.getStatus(), DeviceImpl::cBackInService);
  EXPECT_TRUE(failures.seen.empty());
  answerConfiguration();
  serveAndComplete();
  EXPECT_EQ(configurationsWritten(), 0u);
}

}  // namespace

namespace {

// The PIN kept for a modem restart is the SIM's: it goes with the SIM, so a
// SIM put in later is never sent the code of the one before.
TEST_F(DeviceConfiguration, TheCachedPinGoesWithTheSim) {
  DeviceImpl* device = DeviceImpl::get();
  device->setCachedPin(u"1234");
  ASSERT_EQ(std::u16string(device->getCachedPin()), u"1234");
  device->onSimReadiness(DeviceImpl::cSimMissing, 0, 0);
  EXPECT_EQ(device->getCachedPin(), nullptr);
}

}  // namespace
