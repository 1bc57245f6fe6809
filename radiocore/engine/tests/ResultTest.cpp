#include "Result.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using GSM::Result;

std::u16string message(const Result& result) { return result.getErrorMessage(); }

TEST(Result, AssignmentKeepsTheOperationThatIsAlreadyNamed) {
  Result submission(4101, 4213, Result::cStringId);
  submission.setCommand(77);
  Result dial(4122);
  dial = submission;
  EXPECT_EQ(dial.functionCode(), 4122);
  EXPECT_EQ(dial.errorCode(), 4213u);
  EXPECT_EQ(dial.source(), Result::cStringId);
  EXPECT_EQ(dial.command(), 77);

  Result unnamed;
  unnamed = submission;
  EXPECT_EQ(unnamed.functionCode(), 4101);
}

TEST(Result, EqualityLooksAtTheCauseOnly) {
  Result a(4122, 11, Result::cCmeError);
  Result b(4104, 11, Result::cCmeError);
  b.setCommand(5);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == Result(4122, 11, Result::cCmsError));
  EXPECT_FALSE(a == Result(4122, 12, Result::cCmeError));
  EXPECT_TRUE(Result(4155).isOk());
  Result set(4155);
  set(4201, Result::cStringId);
  EXPECT_EQ(set.functionCode(), 4155);
  EXPECT_FALSE(set.isOk());
}

struct MessageCase {
  short functionCode;
  DWORD errorCode;
  int source;
  const char16_t* expected;
};

TEST(Result, ErrorMessagesJoinTheOperationAndTheCause) {
  const MessageCase cases[] = {
      // operation and a library cause
      {4122, 4213, 0, u"Cannot dial.\n\nThe device is not responding to the command."},
      // an internal operation code has no text: the cause alone
      {19, 4213, 0, u"The device is not responding to the command."},
      {0, 4202, 0, u"Communication error."},
      // platform errors: listed and not listed
      {4153, 2, 1, u"Cannot create the file.\n\nThe file does not exist."},
      {4153, 32, 1, u"Cannot create the file.\n\nThe file is in use by another application."},
      {4143, 1005, 1, u"Cannot read data from disk.\n\nThe file system is corrupted."},
      {4153, 9999, 1, u"Cannot create the file.\n\nUnexpected Error."},
      // +CME ERROR codes
      {4122, 10, 3, u"Cannot dial.\n\nPlease insert your SIM card."},
      {4122, 11, 3, u"Cannot dial.\n\nYour PIN code is required."},
      {4122, 30, 3, u"Cannot dial.\n\nThe operation is not allowed by the network."},
      {4122, 100, 3, u"Cannot dial.\n\nYour Halcyon Deck returns an unexpected error code for that operation."},
      {4122, 65536 + 10, 3, u"Cannot dial.\n\nYour Halcyon Deck returns an unexpected error code for that operation."},
      // a refused PIN or PUK
      {4104, 16, 3, u"Your password was not accepted. Please try again."},
      {4104, 11, 3, u"Your password was not accepted. Please try again."},
      {4104, 12, 3, u"Your password was not accepted. Please try again."},
      {4104, 10, 3, u"Cannot pass your PIN or PUK code on to the device.\n\nPlease insert your SIM card."},
      // +CMS ERROR codes
      {4134, 500, 4, u"Cannot send your message.\n\nThe failure cause is unknown."},
      {4134, 330, 4, u"Cannot send your message.\n\nThe service centre address is unknown."},
      {4134, 301, 4, u"Cannot send your message.\n\nYour Halcyon Deck returns an unexpected error code for that operation."},
      // unused or unknown sources
      {4122, 5, 2, u"Cannot dial.\n\nUnexpected Error."},
      {4122, 5, 7, u"Cannot dial.\n\nUnexpected Error."},
      // a lost connection replaces everything
      {4103, 4213, 0,
       u"The connection to the Halcyon Deck was lost. Please remove the jacket and re-insert it after 5 seconds.."},
  };
  for (const auto& c : cases) {
    const Result result(c.functionCode, c.errorCode, static_cast<Result::Source>(c.source));
    EXPECT_EQ(message(result), c.expected) << c.functionCode << "/" << c.errorCode << "/" << c.source;
  }
}

TEST(Result, EachThreadHasItsOwnMessage) {
  const WCHAR* mine = Result(4122, 4213, Result::cStringId).getErrorMessage();
  std::u16string theirs;
  std::thread other([&] { theirs = Result(4134, 500, Result::cCmsError).getErrorMessage(); });
  other.join();
  EXPECT_EQ(std::u16string(mine), u"Cannot dial.\n\nThe device is not responding to the command.");
  EXPECT_EQ(theirs, u"Cannot send your message.\n\nThe failure cause is unknown.");
}

}  // namespace
