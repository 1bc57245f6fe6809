#include "AtStream.h"

#include <gtest/gtest.h>

#include <string>

#include "DecimalField.h"
#include "ScriptedPort.h"

namespace {

class AtStreamTest : public ::testing::Test {
 protected:
  AtStreamTest() { stream.open(u"HDX2:", false); }

  ScriptedPort port;
  RecordingListener listener;
  AtStream stream{port, listener};
};

// One exchange: what the modem sends, what the wait expects, and its outcome.
struct ExchangeCase {
  const char* name;
  std::string modem;
  const char* prefix;
  bool required;
  DWORD error;
  int source;
  std::vector<int> statuses;
};

TEST_F(AtStreamTest, WaitingEndsWithTheFinalResult) {
  const ExchangeCase cases[] = {
      {"ok", "\r\nOK\r\n", nullptr, false, 0, 0, {}},
      {"error", "\r\nERROR\r\n", nullptr, false, 4211, 0, {}},
      {"cme", "\r\n+CME ERROR: 10\r\n", nullptr, false, 10, 3, {}},
      {"cme without space", "\r\n+CME ERROR:3\r\n", nullptr, false, 3, 3, {}},
      {"sim pin", "\r\n+CME ERROR: 11\r\n", nullptr, false, 11, 3, {13}},
      {"sim puk", "\r\n+CME ERROR: 12\r\n", nullptr, false, 12, 3, {14}},
      {"cms", "\r\n+CMS ERROR: 500\r\n", nullptr, false, 500, 4, {}},
      {"cms pin", "\r\n+CMS ERROR: 311\r\n", nullptr, false, 311, 4, {13}},
      {"cms puk", "\r\n+CMS ERROR: 316\r\n", nullptr, false, 316, 4, {14}},
      {"silent", "", nullptr, false, 4213, 0, {}},
      {"half a line then silence", "\r\nO", nullptr, false, 4213, 0, {}},
      {"ok not required ends the wait", "\r\nOK\r\n", "+CREG:", false, 0, 0, {}},
      {"ok before a required prefix does not", "\r\nOK\r\n", "+CREG:", true, 4213, 0, {}},
      {"echo, garbage and unknown lines are skipped",
       "AT+CSQ\r\r\n\x01\x02garbage\r\n+CIEV: 1,2\r\n\r\nOK\r\n", nullptr, false, 0, 0, {}},
      {"a line that ends inside a keyword", "\r\n+CM\r\nOK\r\n", nullptr, false, 0, 0, {}},
      {"a 10000-byte line", "\r\n" + std::string(10000, 'x') + "\r\nOK\r\n", nullptr, false, 0, 0, {}},
      {"binary garbage", std::string("\r\n\xFF\x00\x1B\x1A\x80\r\n", 9) + "ERROR\r\n", nullptr, false, 4211, 0, {}},
  };
  for (const auto& c : cases) {
    ScriptedPort modem;
    RecordingListener seen;
    AtStream at(modem, seen);
    at.open(u"HDX2:", false);
    // Odd burst boundaries: every third byte comes alone.
    for (size_t i = 0; i < c.modem.size(); i += 3) modem.addInput(c.modem.substr(i, 3));
    AtResponse response(c.prefix, c.required);
    at.expect(response);
    EXPECT_TRUE(at.isFinished()) << c.name;
    EXPECT_EQ(at.getResult().errorCode(), c.error) << c.name;
    EXPECT_EQ(at.getResult().source(), c.source) << c.name;
    EXPECT_EQ(seen.statuses, c.statuses) << c.name;
  }
}

TEST_F(AtStreamTest, APrefixedLineIsHandedToTheCallerAfterTheOkThatDidNotCount) {
  port.addInput("\r\nOK\r\n\r\n+CREG: 1,5\r\n\r\nOK\r\n");
  AtResponse creg("+CREG:", true);
  stream.expect(creg);
  EXPECT_FALSE(stream.isFinished());
  int n = -1, stat = -1;
  DecimalField(n, 0).read(stream);
  stream.expectChar(',');
  DecimalField(stat, 4).read(stream);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(stat, 5);
  stream.finishResponse(AtStream::cSkipLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
  EXPECT_TRUE(stream.getResult().isOk());
  EXPECT_EQ(stream.getLatchLevel(), AtStream::cLatchNone);
}

TEST_F(AtStreamTest, UnsolicitedLinesDuringAWaitAreDispatchedAndTheWaitGoesOn) {
  port.addInput("\r\n+CREG: 2\r\n\r\n+CSQ: 17,99\r\n\r\n+CMT: \"+4917\",,\"04/05/06\"\r\n\r\nOK\r\n");
  AtResponse csq("+CSQ:", false);
  stream.expect(csq);
  int rssi = -1;
  DecimalField(rssi, 0).read(stream);
  EXPECT_EQ(rssi, 17);
  stream.finishResponse(AtStream::cSkipLine);
  stream.expect(csq);
  EXPECT_TRUE(stream.atFinalResult());
  EXPECT_TRUE(stream.getResult().isOk());
  ASSERT_EQ(listener.unsolicited.size(), 2u);
  EXPECT_EQ(listener.unsolicited[0], (std::pair<int, std::string>{6, " 2"}));
  // "+CMT:" is found although "+CMTI:" comes first in the table.
  EXPECT_EQ(listener.unsolicited[1], (std::pair<int, std::string>{16, " \"+4917\",,\"04/05/06\""}));
}

// A command that gave up before its final result (a short time-out, a modem
// answering late): the next command's answer is never that late result, nor
// the information lines before it.
TEST_F(AtStreamTest, ALateFinalResultIsNotTakenAsTheNextCommandsAnswer) {
  struct Case {
    const char* name;
    std::string late;
  };
  const Case cases[] = {
      {"late ok", "\r\nOK\r\n"},
      {"late error", "\r\nERROR\r\n"},
      {"late text and ok", "\r\n490154203237518\r\n\r\nOK\r\n"},
  };
  for (const Case& c : cases) {
    stream.writeText("AT+CGSN").applyManipulator(AtStream::cEndLine);
    stream.setTimeout(1);
    stream.finishResponse(AtStream::cAwaitFinalResult);
    EXPECT_EQ(stream.getResult().errorCode(), 4213u) << c.name;  // silent so far
    port.addInput(c.late);
    port.answer("AT+CIMI", "\r\n001010123456789\r\n\r\n+CME ERROR: 10\r\n");
    stream.purgeInput();  // the next command begins
    stream.writeText("AT+CIMI").applyManipulator(AtStream::cEndLine);
    stream.finishResponse(AtStream::cAwaitFinalResult);
    EXPECT_EQ(stream.getResult(), GSM::Result(0, 10, GSM::Result::cCmeError)) << c.name;
  }
}

TEST_F(AtStreamTest, ACommandLongerThanTheBufferGoesInPiecesWithOneCarriageReturn) {
  const std::string text(400, 'A');
  stream.writeText("AT").writeText(text.c_str()).applyManipulator(AtStream::cEndLine);
  EXPECT_EQ(port.written, "AT" + text + "\r");
  ASSERT_EQ(port.writes.size(), 3u);
  EXPECT_EQ(port.writes[0].size(), 160u);
  EXPECT_EQ(port.writes[1].size(), 160u);
  EXPECT_EQ(port.writes[2], std::string(82, 'A') + "\r");
  EXPECT_TRUE(stream.getResult().isOk());

  stream.writeInt(-2147483647 - 1).writeChar(',').writeInt(0).applyManipulator(AtStream::cFlush);
  EXPECT_EQ(port.writes.back(), "-2147483648,0");
}

TEST_F(AtStreamTest, AFailedWriteEndsTheExchangeWithItsError) {
  port.writeError = 31;
  stream.writeText("AT+CSQ").applyManipulator(AtStream::cEndLine);
  EXPECT_EQ(stream.getResult(), GSM::Result(0, 31, GSM::Result::cSystemError));
  EXPECT_TRUE(stream.isFinished());
  // A piece that failed stays the outcome even when the rest goes through.
  ScriptedPort flaky;
  AtStream at(flaky, listener);
  at.open(u"HDX2:", false);
  flaky.writeError = 31;
  at.writeText(std::string(160, 'A').c_str());
  flaky.writeError = 0;
  at.writeText("B").applyManipulator(AtStream::cEndLine);
  EXPECT_EQ(at.getResult().errorCode(), 31u);
}

TEST_F(AtStreamTest, TheFirstFailureOfAnExchangeIsKeptUntilTheNextCommandWrites) {
  port.addInput("\r\nERROR\r\n");
  stream.writeText("AT+CPIN?").applyManipulator(AtStream::cEndLine);
  AtResponse response;
  stream.expect(response);
  stream.raiseLatch(AtStream::cLatchFinal, GSM::Result(0, 4202, GSM::Result::cStringId));
  EXPECT_EQ(stream.getResult().errorCode(), 4211u);
  EXPECT_TRUE(stream.atFinalResult());
  EXPECT_EQ(stream.getResult().errorCode(), 4211u);
  stream.writeText("AT");
  EXPECT_TRUE(stream.getResult().isOk());
}

TEST_F(AtStreamTest, ReadsUseTheTimeOutSetUntilTheNextFlush) {
  stream.setTimeout(5);
  char c = 0;
  EXPECT_FALSE(stream.readChar(c));
  stream.clearLatch(AtStream::cLatchFinal);
  stream.writeText("AT").applyManipulator(AtStream::cEndLine);
  EXPECT_FALSE(stream.readChar(c));
  EXPECT_EQ(port.readTimeouts, (std::vector<DWORD>{5000, 20000}));
}

TEST_F(AtStreamTest, APortLostInTheMiddleOfALineEndsTheWaitWithItsError) {
  port.addInput("\r\n+CSQ: 1");
  port.addReadFailure(0x20000001);
  AtResponse response;
  stream.expect(response);
  EXPECT_TRUE(stream.isFinished());
  EXPECT_EQ(stream.getResult(), GSM::Result(0, 0x20000001, GSM::Result::cSystemError));
}

TEST_F(AtStreamTest, AnOpenThatFailsReportsTheChannelsStatus) {
  ScriptedPort busy;
  busy.openSucceeds = false;
  AtStream at(busy, listener);
  at.open(u"HDX2:", true);
  EXPECT_EQ(listener.statuses, std::vector<int>{0});
  EXPECT_EQ(listener.failures[0].errorCode(), 4210u);
}

TEST_F(AtStreamTest, AbortStopsReadingUntilCleared) {
  port.addInput("OK\r\n");
  stream.abort();
  char c = 0;
  EXPECT_FALSE(stream.readChar(c));
  EXPECT_TRUE(stream.isFinished());
  EXPECT_EQ(port.aborts, 1);
  stream.clearAbort();
  EXPECT_FALSE(stream.isAborted());
  EXPECT_TRUE(stream.readChar(c));
  EXPECT_EQ(c, 'O');
}

TEST_F(AtStreamTest, ABurstThatFilledTheBufferLeavesTheUnsolicitedStreamUsable) {
  // A burst of exactly 160 bytes: complete lines, nothing after them.
  std::string burst;
  while (burst.size() < 150) burst += "\r\n_QSIGQ: 3,1";
  burst += std::string(160 - burst.size() - 2, ' ') + "\r\n";
  ASSERT_EQ(burst.size(), 160u);
  port.addInput(burst);
  char c = 0;
  for (size_t i = 0; i < burst.size(); ++i) ASSERT_TRUE(stream.readChar(c));
  port.addInput("\r\n_QBS: 1,80\r\n");
  // The look for more of the burst finds the next line, as the modem sends it.
  EXPECT_TRUE(stream.waitForInput());
  EXPECT_TRUE(stream.getResult().isOk());

  ScriptedPort quiet;
  AtStream at(quiet, listener);
  at.open(u"HDX1:", false);
  quiet.addInput(burst);
  for (size_t i = 0; i < burst.size(); ++i) ASSERT_TRUE(at.readChar(c));
  EXPECT_FALSE(at.waitForInput());  // nothing more: the wait ends (the fake has no data)
  EXPECT_TRUE(at.getResult().isOk()) << "a quiet moment after a full burst is no failure";
  EXPECT_EQ(quiet.waits, 1);
  EXPECT_EQ(listener.statuses, std::vector<int>{4});
}

}  // namespace
