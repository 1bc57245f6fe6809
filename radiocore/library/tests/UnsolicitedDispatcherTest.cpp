// Unsolicited lines as modems send them, each turned into what the library
// does about it; the stream is left at the next line, clean.
#include "UnsolicitedDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AtStream.h"
#include "CallControlGuard.h"
#include "MessageBoxes.h"
#include "TempDevice.h"
#include "hdk/Clock.h"
#include "RecordingActions.h"
#include "ScriptedPort.h"
#include "UnsolicitedKeywords.h"

namespace {

using namespace UnsolicitedKeywords;
using Actions = std::vector<std::string>;

// Each test puts the text that would follow an unsolicited keyword into a ScriptedPort, calls
// dispatchUnsolicited with that keyword and compares what RecordingActions noted with an expected
// list. Reports that need no more than a device status are rows of kCases, run by the
// parameterised test; those that need other settings, a second line of text or several dispatches
// have tests of their own. Most tests then read one more line, to show where the dispatcher left
// the stream. The last test checks the call control guard alone, on a manual clock.
struct Case {
  int keyword;
  // What follows the keyword (which ends in its colon), up to its line's end.
  std::string rest;
  // In the order they are noted; an empty list means the line is read and nothing is done.
  Actions expected;
  // Matters to the +CREG rows: the same " 0" gives only a NetStatus at 11, but also asks COPS? at
  // 12.
  int deviceStatus = 0;
};

// TearDown runs before members are destroyed, so the message boxes are unloaded while device_
// still exists.
class UnsolicitedDispatch : public ::testing::TestWithParam<Case> {
 protected:
  // An arriving message is stored in the inbox of this handheld.
  void TearDown() override { MessageBoxes::unload(); }
  hdk::testing::TempDevice device_;
};

// Reads the line after the dispatched one.
std::string nextLine(AtStream& stream) {
  std::string line;
  char c = 0;
  // The loop consumes the carriage return without keeping it and leaves the line feed unread. It
  // also ends when readChar fails, so a stream that has run out gives a short or empty string.
  stream.skipBlanks(true);
  while (stream.readChar(c) && c != '\r') line += c;
  return line;
}

TEST_P(UnsolicitedDispatch, ReadsTheLineAndActs) {
  const Case& c = GetParam();
  // The stream is built on the port and the listener, so both are declared before it and outlive
  // it.
  ScriptedPort port;
  RecordingListener listener;
  AtStream stream(port, listener);
  RecordingActions actions;
  actions.deviceStatus = c.deviceStatus;
  // NEXT is the marker for the read position: the row {cCreg, " 5"} becomes " 5", a line end, then
  // NEXT.
  port.addInput(c.rest + "\r\nNEXT\r\n");

  dispatchUnsolicited(stream, c.keyword, actions);

  EXPECT_EQ(actions.take(), c.expected) << kTable[c.keyword] << c.rest;
  // Holds for the rows without actions too: an incomplete report such as +CMTI without an index is
  // dropped without leaving an error or a latch on the stream.
  EXPECT_TRUE(stream.getResult().isOk());
  EXPECT_EQ(stream.getLatchLevel(), AtStream::cLatchNone);
  EXPECT_EQ(nextLine(stream), "NEXT") << "the line was read to its end, and no further";
}

// Some rows fix how numbers are read. +CREG takes the last of one or two numbers, so " 5" and "
// 1,5" both give 5. The toolkit numbers are hexadecimal: "25" gives 37 and "81" gives 129, while a
// missing number gives 255. "21" (33) also gives 255, and its text is not passed on. A +CDS report
// is noted with its last field first: 0, the recipient, then the reference 12.
const Case kCases[] = {
    {cRing, "", {}},
    {cCring, " VOICE", {}},
    {cClip, " \"+15550177\",145,,,,0", {"CallerId +15550177,1"}},
    {cClip, "\"0171234\",129", {"CallerId 0171234,1"}},
    {cClip, " ,128,,,,1", {"CallerId ,1"}},  // number withheld
    {cCcwa, " \"0171234\",129,1", {"CallerId 0171234,2"}},
    {cColp, " \"0171234\",129", {"CallProgress 0"}},
    {cBusy, "", {"CallProgress 2"}},
    {cNoCarrier, "", {"CallProgress 1"}},
    {cCallStatus, " 1", {"CallProgress 3"}},
    {cCallStatus, "0", {"CallProgress 4"}},
    {cCreg, " 5", {"NetStatus 0,5"}},
    {cCreg, " 1,5", {"NetStatus 0,5"}},
    {cCreg, "  1 , 5", {"NetStatus 0,5"}},
    {cCreg, " 0", {"NetStatus 0,0"}, 11},
    {cCreg, " 0", {"NetStatus 0,0", "COPS?"}, 12},
    {cCreg, " 2", {"NetStatus 0,2"}, 17},
    {cCgreg, " 1", {"NetStatus 1,1"}},
    {cCgreg, " 0,0", {"NetStatus 1,0"}, 17},
    {cCmti, " \"SM\",3", {"CMGR 3"}},
    {cCmti, " \"SM\"", {}},
    {cCmti, " \"SM\",", {}},
    {cCsmins, " 1", {"DeviceStatus 12"}},
    {cCsmins, " 0", {"DeviceStatus 11"}},
    {cPowerUp, "", {"DeviceStatus 3"}},
    {cBattery, " 0,80", {"Battery 0,80"}},
    {cBattery, " 80", {}},
    {cSignal, " 17,99", {"Signal 17,99"}},
    {cSignal, "99,99", {"Signal 99,99"}},
    {cCds,
     " 6,12,\"+15550177\",145,\"26/12/14,20:00:00+00\",\"26/12/14,20:00:05+00\",0",
     {"StatusReport 0,+15550177,12"}},
    // 27.005 makes the recipient optional; a report that stops short is no report.
    {cCds, " 6,13,,,\"26/12/14,20:00:00+00\",\"26/12/14,20:00:05+00\",70", {"StatusReport 70,,13"}},
    {cCds, " 6,14", {}},
    {cCmt, " \"+15550177\",,\"26/12/14,20:00:00+00\",145,4,0,0,\"+15550100\",145,2\r\nHi", {"NewMessage"}},
    {cCusd, " 1,\"Balance 5.00\",15", {"Ussd 1,Balance 5.00"}},
    {cCusd, " 2", {"Ussd 2,"}},
    {cCusd, " 0,\"Done\"", {"Ussd 0,Done"}},
    {cStc, " 25", {"Toolkit 37"}},
    {cStc, " 81", {"Toolkit 129"}},
    {cStc, "", {"Toolkit 255"}},
    {cStud, " 10,\"Call home?\",\"+15550177\"", {"Toolkit 16 [16,Call home?,+15550177]"}},
    {cStud, " 12,\"*100#\"", {"Toolkit 18 [18,*100#,]"}},
    {cStud, " 01", {"Toolkit 1 [1,,]"}},
    {cStud, " 21,\"Hello\"", {"Toolkit 255 [33,,]"}},
    {cSttone, " 1", {"STCR 32,0"}},
    {cOperatorName, " 0,\"Example\"", {"OperatorName"}},
    {kCount, ": what", {}},
};

// Each row runs as a test of its own with a fresh fixture. Tests are named by their row's index,
// so a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Lines, UnsolicitedDispatch, ::testing::ValuesIn(kCases));

class UnsolicitedDispatchFixture : public ::testing::Test {
 protected:
  ScriptedPort port;
  RecordingListener listener;
  // Initialised from the two members above, so it has to stay below them.
  AtStream stream{port, listener};
  RecordingActions actions;
};

TEST_F(UnsolicitedDispatchFixture, ACallersNumberJustAfterACallControlOperationIsDropped) {
  // With the guard off, as in the table's first +CLIP row, this number would be noted as a
  // CallerId.
  actions.guardActive = true;
  port.addInput(" \"+15550177\",145\r\nNEXT\r\n");
  dispatchUnsolicited(stream, cClip, actions);
  EXPECT_TRUE(actions.take().empty());
  EXPECT_EQ(nextLine(stream), "NEXT");
}

TEST_F(UnsolicitedDispatchFixture, ABroadcastPageKeepsTheLineAfterItsText) {
  // The page's text is on the second line, so the handler has to read two lines and stop before
  // +CREG. The '@' is byte 0x40, which the GSM default alphabet reads as an inverted exclamation
  // mark, hence \xA1 in the expected page.
  port.addInput(" 1,50,1,1,1\r\nStorm warning @ 18:00\r\n+CREG: 5\r\n");
  dispatchUnsolicited(stream, cCbm, actions);
  EXPECT_EQ(actions.take(), (Actions{"Page 1,50,1,1,1,Storm warning \xA1 18:00", "CbMessage 1,50"}));
  EXPECT_TRUE(stream.getResult().isOk());
  EXPECT_EQ(nextLine(stream), "+CREG: 5");
}

TEST_F(UnsolicitedDispatchFixture, AJacketThatPoweredDownIsTestedForADepletedBattery) {
  // One line end for each of the three dispatches, as nothing follows this keyword.
  port.addInput("\r\n\r\n\r\n");
  actions.jacketQuery = GSM::Result(0, 50, GSM::Result::cSystemError);
  dispatchUnsolicited(stream, cPowerDown, actions);  // the query fails: powered down
  actions.jacketQuery = GSM::Result();
  dispatchUnsolicited(stream, cPowerDown, actions);  // still the jacket
  // The query still succeeds here, so the replaced jacket alone turns the third report into
  // BatteryDepleted. The log is taken once at the end and shows all three results in order.
  actions.jacketReplaced = true;
  dispatchUnsolicited(stream, cPowerDown, actions);  // no longer identifies itself
  EXPECT_EQ(actions.take(), (Actions{"DeviceStatus 2", "DeviceStatus 2", "BatteryDepleted"}));
}

TEST(CallControlGuard, LastsTwoSecondsAfterACallControlOperation) {
  hdk::testing::TempDevice device(hdk::testing::ClockMode::Manual);
  markCallControlOperation();
  EXPECT_TRUE(isCallControlGuardActive());
  // The limit is inclusive: at exactly 2000 ms the guard still holds, and at 2001 ms it has ended.
  hdk::clock::advance(2000);
  EXPECT_TRUE(isCallControlGuardActive());
  hdk::clock::advance(1);
  EXPECT_FALSE(isCallControlGuardActive());
}

}  // namespace
