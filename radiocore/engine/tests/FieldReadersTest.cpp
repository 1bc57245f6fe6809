// The field readers on lines as modems send them: odd spaces, missing quotes,
// a carriage return without its line feed. Each row is the rest of a line after
// its prefix, as the command's parser meets it.
#include <gtest/gtest.h>

#include <string>

#include "AtStream.h"
#include "DecimalField.h"
#include "KeywordField.h"
#include "QuotedString.h"
#include "RawText.h"
#include "ScriptedPort.h"

namespace {

class FieldReaders : public ::testing::Test {
 protected:
  AtStream& streamOn(const std::string& bytes) {
    port_ = std::make_unique<ScriptedPort>();
    port_->addInput(bytes);
    stream_ = std::make_unique<AtStream>(*port_, listener_);
    stream_->open(u"HDX2:", false);
    return *stream_;
  }

  // The next unread character, or "<none>" when the line is used up.
  std::string next() {
    char c = 0;
    return stream_->readChar(c) ? std::string(1, c) : "<none>";
  }

  RecordingListener listener_;
  std::unique_ptr<ScriptedPort> port_;
  std::unique_ptr<AtStream> stream_;
};

std::u16string text(const StringBuffer& buffer) { return buffer.isEmpty() ? u"" : buffer.getText(); }

TEST_F(FieldReaders, DecimalField) {
  const struct {
    std::string line;
    int expected;
    std::string next;
  } cases[] = {
      {" 15,99\r\n", 15, ","},
      {"15,99", 15, ","},
      {"   7\r\n", 7, "\r"},
      {"0012\r", 12, "\r"},
      {",5", -1, ","},       // an empty field: the default, the comma unread
      {"\r\n", -1, "\r"},
      {"-5", -1, "-"},       // no sign in answers
      {"\"3\"", -1, "\""},
      {"99999999999999999999999,1", static_cast<int>(4135583743u), ","},  // wraps, no overflow
  };
  for (const auto& c : cases) {
    AtStream& stream = streamOn(c.line);
    int value = 12345;
    DecimalField(value, -1).read(stream);
    EXPECT_EQ(value, c.expected) << c.line;
    EXPECT_EQ(next(), c.next) << c.line;
    EXPECT_EQ(stream.getLatchLevel(), AtStream::cLatchNone) << c.line;
  }
}

TEST_F(FieldReaders, QuotedString) {
  const struct {
    std::string line;
    bool quoteRequired;
    std::u16string expected;
    std::string next;
    int latch;
  } cases[] = {
      {"\"+491711234567\",145", true, u"+491711234567", ",", AtStream::cLatchNone},
      {"  \"Vodafone D2\"\r\n", true, u"Vodafone D2", "\r", AtStream::cLatchNone},
      {"\"unterminated\r\nOK", true, u"unterminated", "\r", AtStream::cLatchNone},
      {"\"\",129", true, u"", ",", AtStream::cLatchNone},
      {"+49171,145", false, u"", "+", AtStream::cLatchNone},  // unquoted: left for the caller
      {",145", false, u"", ",", AtStream::cLatchNone},
      // the quote required but missing: empty, and the line is marked
      {"+49171,145", true, u"", "+", AtStream::cLatchSoft},
      // GSM alphabet: 0x7C ö, 0x1E ß, 0x00 @, 0x40 ¡, 0x10 Δ; bytes from 0x80 have no character
      {std::string("\"Gr\x7C\x1E" "e \x00\x40\x10\"", 11), true, u"Größe @¡Δ", "<none>", AtStream::cLatchNone},
      {"\"x\xE4y\"", true, u"x\xFFFFy", "<none>", AtStream::cLatchNone},
  };
  for (const auto& c : cases) {
    AtStream& stream = streamOn(c.line);
    StringBuffer target(u"old");
    QuotedString(target, c.quoteRequired).read(stream);
    EXPECT_EQ(text(target), c.expected) << c.line;
    EXPECT_EQ(stream.getLatchLevel(), c.latch) << c.line;
    if (c.latch == AtStream::cLatchSoft) {
      EXPECT_EQ(stream.getResult().errorCode(), 4212u);
      stream.clearLatch(AtStream::cLatchSoft);
    }
    EXPECT_EQ(next(), c.next) << c.line;
  }
}

TEST_F(FieldReaders, RawTextUpToATerminator) {
  const struct {
    std::string line;
    bool fromGsm;
    std::u16string expected;
    std::string next;
  } cases[] = {
      {"Hello \x7F world\r\nX", true, u"Hello à world", "X"},
      {"line1\rline2\r\nX", false, u"line1\rline2", "X"},  // a lone CR is text
      {"abc\r\r\nX", false, u"abc\r", "X"},                // the second CR begins the terminator afresh
      {"\r\nX", false, u"", "X"},
      {"caf\xE9\r\n", false, u"café", "<none>"},            // raw bytes above 127 read as Latin-1
      {"\xC0\xFF\r\n", true, u"¡à", "<none>"},              // GSM: only the low 7 bits count
      {"no end", false, u"no end", "<none>"},               // the silent modem ends the text
  };
  for (const auto& c : cases) {
    AtStream& stream = streamOn(c.line);
    StringBuffer target;
    RawText(target, "\r\n", c.fromGsm).read(stream);
    EXPECT_EQ(text(target), c.expected) << c.line;
    stream.clearLatch(AtStream::cLatchFinal);
    EXPECT_EQ(next(), c.next) << c.line;
  }
}

TEST_F(FieldReaders, RawTextByCount) {
  AtStream& stream = streamOn("abcdef");
  StringBuffer target;
  RawText(target, 4, false).read(stream);
  EXPECT_EQ(text(target), u"abcd");
  EXPECT_EQ(next(), "e");

  AtStream& shortStream = streamOn("ab");
  StringBuffer partial;
  RawText(partial, 10, false).read(shortStream);
  EXPECT_EQ(text(partial), u"ab");
  EXPECT_EQ(shortStream.getResult().errorCode(), 4213u);
}

TEST_F(FieldReaders, KeywordField) {
  const char* const pinStates[] = {"READY", "SIM PIN", "SIM PUK", "SIM PIN2", "SIM PUK2"};
  const struct {
    std::string line;
    bool found;
    int expected;
    std::string next;
  } cases[] = {
      {" READY\r\n", true, 0, "\r"},
      {"SIM PUK\r\n", true, 2, "\r"},
      {"SIM PIN2\r\n", true, 1, "2"},    // the shorter keyword is complete first and wins
      {"  SIM PIN\r\n", true, 1, "\r"},
      {"\"READY\"\r\n", false, -1, "R"},  // the refused quote is consumed
      {"SIM\r\n", false, -1, "\r"},       // the line's end is left for the skip
      {"PH-SIM PIN\r\n", false, -1, "H"},
      {"", false, -1, "<none>"},
  };
  for (const auto& c : cases) {
    AtStream& stream = streamOn(c.line);
    int value = 99;
    KeywordField field(value, -1, pinStates, 5);
    EXPECT_EQ(field.read(stream), c.found) << c.line;
    EXPECT_EQ(value, c.expected) << c.line;
    stream.clearLatch(AtStream::cLatchFinal);
    EXPECT_EQ(next(), c.next) << c.line;
  }
}

}  // namespace
