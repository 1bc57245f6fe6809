#include <gtest/gtest.h>

#include "AtAnswer.h"
#include "MultiplexerFixture.h"

namespace chanmux {
namespace {

using namespace chanmux::testing;
using AtExecutorTest = MultiplexerFixture;

TEST(AtAnswer, FindsTheFirstFinalResult) {
  struct Case {
    const char* answer;
    AtResult result;
    size_t consumed;
  };
  const Case cases[] = {
      {"\r\nOK\r\n", AtResult::Ok, 6},
      {"\r\nERROR\r\n", AtResult::Error, 9},
      {"\r\n+CME ERROR: 10\r\n", AtResult::Error, 18},
      {"\r\nCONNECT 9600\r\n", AtResult::Connect, 16},
      {"\r\nCONNECT\r\n", AtResult::Connect, 11},
      {"\r\nNO CARRIER\r\n", AtResult::NoCarrier, 14},
      {"\r\nBUSY\r\n", AtResult::Busy, 8},
      {"\r\nNO DIALTONE\r\n", AtResult::NoDialtone, 15},
      // The SIM's memory-full report is unsolicited: the command's OK counts.
      {"\r\n+CMS ERROR: 322\r\n\r\nOK\r\n", AtResult::Ok, 25},
      {"\r\n+CGDCONT: 1,\"IP\",\"internet\"\r\n\r\nOK\r\n\r\nRING\r\n", AtResult::Ok, 37},
      // No final result (yet).
      {"\r\nOK", AtResult::NotAwaited, 0},
      {"\r\nCONNECTED\r\n", AtResult::NotAwaited, 0},
      {"\r\nOKAY\r\n", AtResult::NotAwaited, 0},
      {"", AtResult::NotAwaited, 0},
  };
  for (const auto& c : cases) {
    const auto answer = classifyAtAnswer(text(c.answer));
    EXPECT_EQ(answer.result, c.result) << c.answer;
    EXPECT_EQ(answer.consumed, c.consumed) << c.answer;
  }
}

TEST_F(AtExecutorTest, AnAnswerOverSeveralFramesIsWaitedFor) {
  start();
  modem.atAnswers["ATZE0V1&C1&D2X4S7=255\r"] = {"\r\nO", "K\r", "\n"};
  EXPECT_EQ(head.ExecuteAT(*com, u"ATZE0V1&C1&D2X4S7=255\r", 8000), AtResult::Ok);
  EXPECT_EQ(modem.received.back(), std::make_pair(uint8_t{17}, std::string("ATZE0V1&C1&D2X4S7=255\r")));
  EXPECT_EQ(readAll(*com), std::vector<uint8_t>{});
}

TEST_F(AtExecutorTest, WhatTheReaderHadNotReadAndWhatFollowsTheResultStayTheReaders) {
  start();
  modem.toHandheld(modemData(17, text("\r\nRING\r\n")));
  environment.runUntilIdle();
  modem.atAnswers["ATH\r"] = {"\r\nNO CARRIER\r\n\r\n+CRING: VOICE\r\n"};
  EXPECT_EQ(head.ExecuteAT(*com, u"ATH\r", 5000), AtResult::NoCarrier);
  EXPECT_EQ(readAll(*com), text("\r\nRING\r\n\r\n+CRING: VOICE\r\n"));
}

TEST_F(AtExecutorTest, NoAnswerFailsAfterTheTimeOutAndAPartialOneGoesToTheReader) {
  start();
  const uint32_t before = environment.now;
  EXPECT_EQ(head.ExecuteAT(*com, u"AT\r", 5000), AtResult::Failed);
  EXPECT_EQ(environment.now - before, 5000u);
  modem.atAnswers["AT\r"] = {"\r\nO"};
  EXPECT_EQ(head.ExecuteAT(*com, u"AT\r", 5000), AtResult::NotAwaited);
  EXPECT_EQ(readAll(*com), text("\r\nO"));
}

TEST_F(AtExecutorTest, ANotAwaitedCommandIsOnlySent) {
  start();
  modem.atAnswers["ATD*99***1#\r"] = {"\r\nCONNECT\r\n"};
  EXPECT_EQ(head.ExecuteAT(*com, u"ATD*99***1#\r", 0), AtResult::NotAwaited);
  environment.runUntilIdle();
  EXPECT_EQ(readAll(*com), text("\r\nCONNECT\r\n"));
}

TEST_F(AtExecutorTest, RunsOnAnyHandlesChannelButOnlyWithChannelsEstablished) {
  start();
  modem.atAnswers["AT+CGSN\r"] = {"\r\n490154203237518\r\n\r\nOK\r\n"};
  EXPECT_EQ(head.ExecuteAT(*hdx2, u"AT+CGSN\r", 5000), AtResult::Ok);
  EXPECT_EQ(modem.received.back().first, 9);
  const size_t before = modem.writes.size();
  EXPECT_EQ(head.ExecuteAT(*hdx2, u"AT\x20AC\r", 5000), AtResult::Failed);  // no code-page form
  head.setChannelsEstablished(false);
  EXPECT_EQ(head.ExecuteAT(*hdx2, u"AT\r", 5000), AtResult::Failed);
  EXPECT_EQ(modem.writes.size(), before);
}

}  // namespace
}  // namespace chanmux
