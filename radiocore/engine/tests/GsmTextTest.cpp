#include "GsmText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AtStream.h"
#include "ScriptedPort.h"

namespace {

TEST(GsmText, NeverLetsATextEndItsQuotesOrItsLine) {
  ScriptedPort port;
  RecordingListener listener;
  AtStream stream(port, listener);
  stream.open(u"HDX2:", false);
  stream.writeText("AT+CPBW=1,\"0171\",129,\"");
  GsmText(u"Bob \"The\"\r\nBuild\x1A" u"er\x1B Ξ€é@").write(stream);
  stream.writeText("\"").applyManipulator(AtStream::cEndLine);

  // Quote, CR, LF, U+001A, ESC, Xi (whose code is Ctrl-Z) and the euro sign
  // are left out; é is 0x05 and @ is 0x00 in the GSM alphabet.
  const std::string expected = std::string("AT+CPBW=1,\"0171\",129,\"Bob TheBuilder ") + '\x05' + '\0' + "\"\r";
  EXPECT_EQ(port.written, expected);
  // One line, four quotes: the name is one field.
  EXPECT_EQ(std::count(port.written.begin(), port.written.end(), '"'), 4);
  EXPECT_EQ(port.written.find('\r'), port.written.size() - 1);
  EXPECT_EQ(port.written.find('\n'), std::string::npos);
  EXPECT_EQ(port.written.find('\x1A'), std::string::npos);
}

TEST(GsmText, WritableCharacters) {
  EXPECT_TRUE(GsmText::isWritable(u'A'));
  EXPECT_TRUE(GsmText::isWritable(u'Ω'));
  EXPECT_TRUE(GsmText::isWritable(u'ç'));
  for (char16_t c : std::u16string(u"\"\r\n\x1A\x1BΞ€[")) EXPECT_FALSE(GsmText::isWritable(c)) << int(c);
}

}  // namespace
