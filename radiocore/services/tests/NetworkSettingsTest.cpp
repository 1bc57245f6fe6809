// The network settings commands: the lines they write and the outcome the
// device receives.
#include <string>

#include "CGCLASS.h"
#include "CGSMS.h"
#include "CLNMI.h"
#include "SBM.h"
#include "ServiceBench.h"

namespace {

class NetworkSettings : public ServiceBench {};

TEST_F(NetworkSettings, EachSettingWritesItsLinesAndReportsToTheDevice) {
  struct Case {
    Command* (*make)();
    std::string lines;
    std::string reported;
  };
  const Case cases[] = {
      {[]() -> Command* { return new AtCommands::SBM(4); }, "AT_QSBM=4|", "band 4"},
      {[]() -> Command* { return new AtCommands::CGCLASS(2); }, "AT+CGCLASS=\"CC\"|AT+CGCLASS=\"B\"|", "class 2"},
      {[]() -> Command* { return new AtCommands::CGCLASS(3); }, "AT+CGCLASS=\"CG\"|", "class 3"},
      {[]() -> Command* { return new AtCommands::CGCLASS(1); }, "AT+CGCLASS=\"A\"|", "class 1"},
      {[]() -> Command* { return new AtCommands::CGCLASS(0); }, "AT+CGCLASS=\"\"|", "class 0"},
      {[]() -> Command* { return new AtCommands::CGSMS(3); }, "AT+CGSMS=3|", "sms 3"},
  };
  for (const Case& c : cases) {
    for (char c2 : c.lines) {
      if (c2 == '|') port.addInput("\r\nOK\r\n");
    }
    links.settings.clear();
    ASSERT_TRUE(Command::submit(c.make()).isOk());
    run();
    EXPECT_EQ(lines(), c.lines);
    ASSERT_EQ(links.settings.size(), 1u) << c.lines;
    EXPECT_EQ(links.settings[0].first, c.reported);
    EXPECT_TRUE(links.settings[0].second.isOk());
  }
}

TEST_F(NetworkSettings, AFailedFirstLineOfClassBDoesNotStopTheSecond) {
  port.answer("AT+CGCLASS=\"CC\"", "\r\n+CME ERROR: 100\r\n");
  port.answer("AT+CGCLASS=\"B\"", "\r\nOK\r\n");
  Command::submit(new AtCommands::CGCLASS(2));
  run();
  EXPECT_EQ(lines(), "AT+CGCLASS=\"CC\"|AT+CGCLASS=\"B\"|");
  ASSERT_EQ(links.settings.size(), 1u);
  EXPECT_TRUE(links.settings[0].second.isOk());
}

TEST_F(NetworkSettings, AFailureReachesTheDeviceWithTheOperationsCode) {
  port.answer("AT_QSBM=9", "\r\n+CME ERROR: 4\r\n");
  Command::submit(new AtCommands::SBM(9));
  run();
  ASSERT_EQ(links.settings.size(), 1u);
  EXPECT_EQ(links.settings[0].second, GSM::Result(0, 4, GSM::Result::cCmeError));
  EXPECT_EQ(links.settings[0].second.functionCode(), 4167);
}

TEST_F(NetworkSettings, ClnmiWritesOnlyForTheValueOne) {
  Command::submit(new AtCommands::CLNMI(0));
  run();
  EXPECT_EQ(lines(), "");
  port.answer("AT_QCLNMI", "\r\nOK\r\n");
  Command::submit(new AtCommands::CLNMI(1));
  run();
  EXPECT_EQ(lines(), "AT_QCLNMI|");
  EXPECT_EQ(port.readTimeouts.back(), 3000u);
}

}  // namespace
