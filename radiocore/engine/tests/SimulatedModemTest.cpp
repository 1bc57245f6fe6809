// The stream, the field readers and writer, and the driver's initialisation
// against the simulated modem in command mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AtStream.h"
#include "DecimalField.h"
#include "Driver.h"
#include "GsmText.h"
#include "QuotedString.h"
#include "ScriptedPort.h"
#include "SimulatedModemPort.h"

namespace {

class SimulatedModem : public ::testing::Test {
 protected:
  // Writes a command line and waits for its final result.
  GSM::Result command(const char* line) {
    stream.writeText(line).applyManipulator(AtStream::cEndLine);
    stream.finishResponse(AtStream::cAwaitFinalResult);
    return stream.getResult();
  }

  hdk::sim::ManualModemClock clock;
  hdk::sim::Modem modem{clock};
  SimulatedModemPort port{modem, clock};
  RecordingListener listener;
  AtStream stream{port, listener};
};

TEST_F(SimulatedModem, FinalResultsBecomeResults) {
  EXPECT_TRUE(command("ATE0").isOk());
  EXPECT_EQ(command("AT+CMEE=1;+CPIN?"), GSM::Result());
  EXPECT_EQ(command("AT+NOSUCHCOMMAND"), GSM::Result(0, 4211, GSM::Result::cStringId));
  EXPECT_EQ(command("AT+CIMI"), GSM::Result(0, 11, GSM::Result::cCmeError));
  EXPECT_EQ(listener.statuses, std::vector<int>{13});  // the SIM PIN is asked for
  EXPECT_EQ(command("AT+CPIN=\"0000\""), GSM::Result(0, 16, GSM::Result::cCmeError));
}

TEST_F(SimulatedModem, ATextWithQuotesAndLineEndsStaysOneField) {
  ASSERT_TRUE(command("ATE0;+CMEE=1").isOk());
  ASSERT_TRUE(command("AT+CPIN=\"1234\"").isOk());
  clock.advance(hdk::sim::Milliseconds(5000));
  modem.poll();
  stream.purgeInput();

  stream.writeText("AT+CPBW=1,\"0171234\",129,\"");
  GsmText(u"Bob \"The\"\r\nBuild\x1A" u"er").write(stream);
  stream.writeText("\"").applyManipulator(AtStream::cEndLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
  ASSERT_TRUE(stream.getResult().isOk());

  stream.writeText("AT+CPBR=1").applyManipulator(AtStream::cEndLine);
  AtResponse entry("+CPBR:", true);
  stream.expect(entry);
  int index = 0, type = 0;
  StringBuffer number, name;
  DecimalField(index, -1).read(stream);
  stream.expectChar(',');
  QuotedString(number, true).read(stream);
  stream.expectChar(',');
  DecimalField(type, -1).read(stream);
  stream.expectChar(',');
  QuotedString(name, true).read(stream);
  EXPECT_TRUE(stream.getResult().isOk());
  stream.finishResponse(AtStream::cSkipLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
  EXPECT_TRUE(stream.getResult().isOk());
  EXPECT_EQ(index, 1);
  EXPECT_EQ(std::u16string(number.getText()), u"0171234");
  EXPECT_EQ(type, 129);
  EXPECT_EQ(std::u16string(name.getText()), u"Bob TheBuilder");
}

TEST_F(SimulatedModem, TheDriversInitialisationReportsRegistration) {
  RecordingListener seen;
  Driver driver(port, seen);
  // Before the PIN the modem is not registered.
  EXPECT_TRUE(driver.initialize(false).isOk());
  EXPECT_EQ(seen.statuses, std::vector<int>{7});
  ASSERT_TRUE(command("AT+CPIN=\"1234\"").isOk());
  clock.advance(hdk::sim::Milliseconds(5000));
  modem.poll();
  EXPECT_TRUE(driver.initialize(false).isOk());
  EXPECT_EQ(seen.statuses, (std::vector<int>{7, 16}));
}

}  // namespace
