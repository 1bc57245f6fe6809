#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Driver.h"
#include "ScriptedPort.h"
#include "hdk/Clock.h"

namespace {

constexpr char kInitLine[] = "ATE0;+CMEE=1;_QPDI=1;+CSMINS=1;_QBSI=1\r";

// The pauses between attempts are 2 s of the layer's clock; run it fast.
class DriverInitialize : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HDK_CLOCK_SCALE", "1000", 1);
    hdk::clock::useScaledClock();
  }
  void TearDown() override {
    unsetenv("HDK_CLOCK_SCALE");
    hdk::clock::useScaledClock();
  }

  ScriptedPort port;
  RecordingListener listener;
  Driver driver{port, listener};
};

TEST_F(DriverInitialize, ConfiguresTheModemAndReportsItsRegistration) {
  const struct {
    const char* name;
    std::string creg;
    int status;
    int registration;
  } cases[] = {
      {"home", "\r\n+CREG: 1,1\r\n\r\nOK\r\n", 16, 1},
      {"roaming", "\r\n+CREG: 1,5\r\n\r\nOK\r\n", 16, 5},
      {"searching, odd spaces", "\r\n+CREG:  0 , 2\r\n\r\nOK\r\n", 7, 2},
      {"an OK before the answer does not end the wait", "\r\nOK\r\n\r\n+CREG: 0,1\r\n\r\nOK\r\n", 16, 1},
  };
  for (const auto& c : cases) {
    ScriptedPort modem;
    RecordingListener seen;
    Driver another(modem, seen);
    modem.addInput("\r\nOK\r\n");
    modem.addInput(c.creg);
    EXPECT_TRUE(another.initialize(false).isOk()) << c.name;
    EXPECT_EQ(modem.written, std::string(kInitLine) + "AT+CREG?\r") << c.name;
    EXPECT_EQ(seen.statuses, std::vector<int>{c.status}) << c.name;
    // The registration read reaches the device as well, before the status
    // that starts the configuration.
    EXPECT_EQ(seen.netStatuses, (std::vector<std::pair<int, int>>{{0, c.registration}})) << c.name;
    EXPECT_FALSE(another.isInitializationPending()) << c.name;
    EXPECT_EQ(modem.readTimeouts.front(), 4000u) << c.name;
  }
}

TEST_F(DriverInitialize, RetriesOnceAndCountsAFailedRegistrationQueryAsNotRegistered) {
  port.addInput("\r\nERROR\r\n");
  port.addInput("\r\nOK\r\n");
  port.addInput("\r\n+CME ERROR: 3\r\n");
  const GSM::Result result = driver.initialize(false);
  EXPECT_EQ(port.written, std::string(kInitLine) + kInitLine + "AT+CREG?\r");
  EXPECT_EQ(listener.statuses, std::vector<int>{7});
  EXPECT_TRUE(listener.netStatuses.empty()) << "no registration was read";
  EXPECT_EQ(result, GSM::Result(0, 3, GSM::Result::cCmeError));
  EXPECT_TRUE(driver.isInitializationPending());
}

TEST_F(DriverInitialize, ASilentModemFailsAfterTwoAttemptsWithoutAskingForRegistration) {
  EXPECT_EQ(driver.initialize(false).errorCode(), 4213u);
  EXPECT_EQ(port.written, std::string(kInitLine) + kInitLine);
  EXPECT_TRUE(listener.statuses.empty());
}

TEST_F(DriverInitialize, QuietlyLeavesOutTheRegistration) {
  port.addInput("\r\nOK\r\n");
  EXPECT_TRUE(driver.initialize(true).isOk());
  EXPECT_EQ(port.written, kInitLine);
  EXPECT_TRUE(listener.statuses.empty());
}

}  // namespace
