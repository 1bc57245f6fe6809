// The network settings commands: the lines they write and the outcome the
// device receives.
#include <string>

#include "NetworkSettingsCommands.h"
#include "ServiceBench.h"

namespace {

class NetworkSettings : public ServiceBench {};

TEST_F(NetworkSettings, EachSettingWritesItsLinesAndReportsToTheDevice) {
  struct Case {
    GSM::Result (*submit)(int);
    int value;
    short functionCode;
    std::string lines;
    std::string reported;
  };
  const Case cases[] = {
      {submitBandMode, 4, 4167, "AT_QSBM=4|", "band 4"},
      {submitGprsClass, 2, 4168, "AT+CGCLASS=\"CC\"|AT+CGCLASS=\"B\"|", "class 2"},
      {submitGprsClass, 3, 4168, "AT+CGCLASS=\"CG\"|", "class 3"},
      {submitGprsClass, 1, 4168, "AT+CGCLASS=\"A\"|", "class 1"},
      {submitGprsClass, 0, 4168, "AT+CGCLASS=\"\"|", "class 0"},
      {submitSmsService, 3, 4409, "AT+CGSMS=3|", "sms 3"},
  };
  for (const Case& c : cases) {
    for (char ch : c.lines) {
      if (ch == '|') port.addInput("\r\nOK\r\n");
    }
    links.settings.clear();
    const GSM::Result queued = c.submit(c.value);
    EXPECT_TRUE(queued.isOk());
    EXPECT_EQ(queued.functionCode(), c.functionCode);
    run();
    EXPECT_EQ(lines(), c.lines);
    ASSERT_EQ(links.settings.size(), 1u) << c.lines;
    EXPECT_EQ(links.settings[0].first, c.reported);
    EXPECT_TRUE(links.settings[0].second.isOk());
  }
}

TEST_F(NetworkSettings, ASettingThatCannotBeQueuedSaysSoWithItsOperation) {
  port.close();
  const GSM::Result refused = submitSmsService(1);
  EXPECT_EQ(refused, GSM::Result(0, 4208, GSM::Result::cStringId));
  EXPECT_EQ(refused.functionCode(), 4409);
  EXPECT_TRUE(links.settings.empty());
}

TEST_F(NetworkSettings, AFailedFirstLineOfClassBDoesNotStopTheSecond) {
  port.answer("AT+CGCLASS=\"CC\"", "\r\n+CME ERROR: 100\r\n");
  port.answer("AT+CGCLASS=\"B\"", "\r\nOK\r\n");
  submitGprsClass(2);
  run();
  EXPECT_EQ(lines(), "AT+CGCLASS=\"CC\"|AT+CGCLASS=\"B\"|");
  ASSERT_EQ(links.settings.size(), 1u);
  EXPECT_TRUE(links.settings[0].second.isOk());
}

TEST_F(NetworkSettings, AFailureReachesTheDeviceWithTheOperationsCode) {
  port.answer("AT_QSBM=9", "\r\n+CME ERROR: 4\r\n");
  submitBandMode(9);
  run();
  ASSERT_EQ(links.settings.size(), 1u);
  EXPECT_EQ(links.settings[0].second, GSM::Result(0, 4, GSM::Result::cCmeError));
  EXPECT_EQ(links.settings[0].second.functionCode(), 4167);
}

TEST_F(NetworkSettings, ClnmiWritesOnlyForTheValueOne) {
  EXPECT_TRUE(submitClnmi(0).isOk());
  run();
  EXPECT_EQ(lines(), "");
  port.answer("AT_QCLNMI", "\r\nOK\r\n");
  submitClnmi(1);
  run();
  EXPECT_EQ(lines(), "AT_QCLNMI|");
  EXPECT_EQ(port.readTimeouts.back(), 3000u);
}

}  // namespace
