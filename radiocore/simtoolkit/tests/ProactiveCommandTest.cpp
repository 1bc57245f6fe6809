// Proactive commands parsed from the "+STGC:" lines a modem gives for them,
// the hexadecimal fields they are read and written with, and the commands that
// answer the SIM's events and tones taking their own final results.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AtCommandsSTEV.h"
#include "AtCommandsSTGC.h"
#include "AtCommandsSTTONE.h"
#include "AtStream.h"
#include "HexBytesField.h"
#include "ScriptedPort.h"

namespace {

std::vector<int> answers(const GSM::SimToolkitAnswer* list) {
  std::vector<int> values;
  for (; *list != GSM::cEnd; ++list) values.push_back(*list);
  values.push_back(GSM::cEnd);
  return values;
}

std::string narrow(const WCHAR* text) {
  std::string s;
  for (; text != nullptr && *text != 0; ++text) s += static_cast<char>(*text);
  return s;
}

struct Fetched {
  std::string written;
  GSM::Result result;
  std::unique_ptr<AtCommands::STGC> command;
};

Fetched fetch(int type, const std::string& response) {
  ScriptedPort port;
  AtStream stream(port);
  port.addInput(response);
  Fetched f{"", {}, std::make_unique<AtCommands::STGC>(type)};
  f.command->execute(stream);
  f.written = port.getWritten();
  f.result = stream.getResult();
  return f;
}

TEST(ProactiveCommand, LinesGiveTheDialog) {
  const struct {
    int type;
    const char* response;
    int kind, priority;
    bool clearFlag;
    std::vector<int> answers;
    const char* text;
  } cases[] = {
      {0x21, "\r\n+STGC: 21,0,\"Hello\",1,0\r\n\r\nOK\r\n", 1, 1, false, {0, 7}, "Hello"},
      {0x21, "\r\n+STGC: 21,0,\"Wait\",0,1\r\n\r\nOK\r\n", 1, 0, true, {0, 1, 7}, "Wait"},
      {0x10, "\r\n+STGC: 10,\"Call home\",\"+4930\"\r\n\r\nOK\r\n", 1, 0, true, {5, 6, 7}, "Call home"},
      {0x10, "\r\n+STGC: 10,\"\"\r\n\r\nOK\r\n", 1, 0, true, {3, 4, 7}, "Call?"},
      {0x22, "\r\n+STGC: 22,0,\"Sure?\",3,1\r\n\r\nOK\r\n", 1, 0, true, {3, 4, 1, 2, 7}, "Sure?"},
      {0x22, "\r\n+STGC: 22,0,\"Digit\",0,0\r\n\r\nOK\r\n", 1, 0, true, {1, 7}, "Digit"},
      {0x23, "\r\n+STGC: 23,0,\"PIN\",1,0,1,4,8\r\n\r\nOK\r\n", 3, 0, true, {0, 1, 2, 7}, "PIN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.response);
    Fetched f = fetch(c.type, c.response);
    ASSERT_TRUE(f.result.isOk());
    SimToolkitCommand* r = f.command->getRecord();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type, c.type);
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_EQ(r->priority, c.priority);
    EXPECT_EQ(r->clearFlag, c.clearFlag);
    EXPECT_EQ(answers(r->answers), c.answers);
    EXPECT_EQ(narrow(r->text.getText()), c.text);
  }
}

TEST(ProactiveCommand, FetchLineCarriesTheTypeInHex) {
  EXPECT_EQ(fetch(0x21, "\r\nOK\r\n").written, "AT+CMGF=1;+STGC=21\r");
  EXPECT_EQ(fetch(0x05, "\r\nOK\r\n").written, "AT+CMGF=1;+STGC=05\r");
}

TEST(ProactiveCommand, InputAndInkeyFields) {
  Fetched input = fetch(0x23, "\r\n+STGC: 23,0,\"Name?\",4,0,0,2,12,0,\"Bob\"\r\n\r\nOK\r\n");
  SimToolkitCommand* r = input.command->getRecord();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->inputMode, 4);
  EXPECT_TRUE(r->hiddenInput);
  EXPECT_EQ(r->minLength, 2);
  EXPECT_EQ(r->maxLength, 12);
  EXPECT_EQ(narrow(r->defaultText.getText()), "Bob");
  EXPECT_EQ(answers(r->answers), (std::vector<int>{0, 1, 7}));

  Fetched bare = fetch(0x23, "\r\n+STGC: 23,0,\"Any\"\r\n\r\nOK\r\n");
  ASSERT_NE(bare.command->getRecord(), nullptr);
  EXPECT_EQ(bare.command->getRecord()->inputMode, 6);
  EXPECT_FALSE(bare.command->getRecord()->hiddenInput);
  EXPECT_EQ(bare.command->getRecord()->maxLength, 255);

  for (const auto& [format, mode] : {std::pair{0, 1}, {1, 4}, {2, 6}}) {
    Fetched inkey = fetch(0x22, "\r\n+STGC: 22,0,\"Key\"," + std::to_string(format) + ",0\r\n\r\nOK\r\n");
    ASSERT_NE(inkey.command->getRecord(), nullptr);
    EXPECT_EQ(inkey.command->getRecord()->inputMode, mode);
  }
}

TEST(ProactiveCommand, MenusReadTheirItemLines) {
  Fetched select = fetch(0x24,
                         "\r\n+STGC: 24,3,0,1,\"Pick\"\r\n+STGC: 1,\"One\"\r\n+STGC: 2,\"\"\r\n"
                         "+STGC: 3,\"Three\"\r\n\r\nOK\r\n");
  ASSERT_TRUE(select.result.isOk());
  SimToolkitCommand* r = select.command->getRecord();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, 2);
  EXPECT_EQ(narrow(r->menu.getTitle()), "Pick");
  EXPECT_TRUE(r->menu.help);
  ASSERT_EQ(r->menu.getSize(), 2);
  EXPECT_EQ(narrow(r->menu.getItemText(1)), "Three");
  EXPECT_EQ(r->menu.getItemId(1), 3);
  EXPECT_EQ(r->menu.getItemText(5), nullptr);
  EXPECT_EQ(answers(r->answers), (std::vector<int>{1, 2, 7}));

  Fetched removed = fetch(0x25, "\r\n+STGC: 25,0,0,1,0\r\n\r\nOK\r\n");
  ASSERT_NE(removed.command->getRecord(), nullptr);
  EXPECT_EQ(removed.command->getRecord()->menu.getSize(), 0);
  EXPECT_EQ(removed.command->getRecord()->menu.getTitle(), nullptr);
}

TEST(ProactiveCommand, EventListAndUnknownTypes) {
  Fetched events = fetch(0x05, "\r\n+STGC: 05,0504\r\n\r\nOK\r\n");
  ASSERT_NE(events.command->getRecord(), nullptr);
  ASSERT_EQ(events.command->getEventCount(), 2);
  EXPECT_EQ(events.command->getEvents()[0], 5);
  EXPECT_EQ(events.command->getEvents()[1], 4);

  Fetched unknown = fetch(0x40, "\r\n+STGC: 40,1,2\r\n\r\nOK\r\n");
  EXPECT_TRUE(unknown.result.isOk());
  EXPECT_EQ(unknown.command->getRecord(), nullptr);
}

TEST(ProactiveCommand, MissingCommaBetweenRequiredFieldsFailsTheFetch) {
  Fetched f = fetch(0x21, "\r\n+STGC: 21 0 \"Hello\"\r\n\r\nOK\r\n");
  EXPECT_EQ(f.command->getRecord() != nullptr, true);
  EXPECT_EQ(f.result.errorCode(), 4212u);
}

TEST(HexBytes, ReadsPairsUntilANonDigitAndWritesUppercase) {
  ScriptedPort port;
  AtStream stream(port);
  port.addInput("0aFf1,");
  BYTE bytes[4] = {};
  int count = 0;
  HexBytesField(bytes, 4, &count).read(stream);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(bytes[0], 0x0A);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes[2], 0x01);
  char next = 0;
  ASSERT_TRUE(stream.readChar(next));
  EXPECT_EQ(next, ',');

  const BYTE out[] = {0x81, 0x0C};
  HexBytesField(const_cast<BYTE*>(out), 2, nullptr).write(stream, 2).applyManipulator(AtStream::cFlush);
  EXPECT_EQ(port.getWritten(), "810C");
}

// An event report or a tone ends with its own final result; the next command
// is answered by the modem's answer to it, not by that result arriving late.
TEST(ProactiveCommand, EventsAndTonesTakeTheirOwnFinalResult) {
  for (const bool tone : {false, true}) {
    SCOPED_TRACE(tone ? "tone" : "event");
    ScriptedPort port;
    AtStream stream(port);
    port.answer(tone ? "AT+STTONE=1,5,1000" : "AT+STEV=05", "\r\nOK\r\n");
    port.answer("AT+STTONE=1,6,500", "\r\n+CME ERROR: 3\r\n");
    std::unique_ptr<Command> first(tone ? static_cast<Command*>(new AtCommands::STTONE(5, 1000))
                                        : new AtCommands::STEV(5));
    first->execute(stream);
    EXPECT_TRUE(first->getResult().isOk());
    AtCommands::STTONE next(6, 500);
    next.execute(stream);
    EXPECT_EQ(next.getResult().source(), GSM::Result::cCmeError);
    EXPECT_EQ(next.getResult().errorCode(), 3u);
  }
}

}  // namespace
