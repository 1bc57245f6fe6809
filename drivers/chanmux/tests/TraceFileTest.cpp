#include <gtest/gtest.h>

#include <string>

#include "Fcs27010.h"
#include "SecretMask.h"
#include "TraceFile.h"

namespace chanmux {
namespace {

using testing::text;

class StringOutput : public TraceOutput {
 public:
  void append(std::span<const uint8_t> octets) override { content.append(octets.begin(), octets.end()); }
  std::string content;
};

TraceFile::Clock fixedClock(uint32_t tick, uint32_t thread) {
  return {[tick] { return tick; }, [thread] { return thread; }};
}

TEST(TraceFile, HeaderCarriesTheLoadTimeAndLinesCountFromTheSystemTickAfterIt) {
  StringOutput file;
  TraceFile trace(file, kTraceInformation | kTraceErrors, fixedClock(5000, 0x1c), 1200);
  SYSTEMTIME time{};
  time.wYear = 2026;
  time.wMonth = 3;
  time.wDay = 7;
  time.wHour = 9;
  time.wMinute = 5;
  time.wSecond = 2;
  trace.writeHeader(time);
  trace.information("+MPXStart");
  trace.writeLine("O");
  trace.writeLine("K");
  EXPECT_EQ(file.content,
            "****+MPX_Init: time: 2026-03-07  09:05:02\t\tLoaded at (COM_Init): 1200 ms real tick:0\r\n"
            "5000[0000001c] +MPXStart\r\n"
            "OK");
}

TEST(TraceFile, TheMaskDecidesWhatIsWritten) {
  struct Case {
    uint32_t mask;
    std::string expected;
  };
  const Case cases[] = {
      {0, ""},
      {kTraceErrors, "7[00000001] error\r\n"},
      {kTraceInformation | kTraceErrors, "7[00000001] information\r\n7[00000001] error\r\n"},
  };
  for (const auto& c : cases) {
    StringOutput file;
    TraceFile trace(file, c.mask, fixedClock(10, 1), 3);
    trace.information("information");
    trace.error("error");
    EXPECT_EQ(file.content, c.expected);
  }
}

TEST(TraceFile, HexDumpShowsSixteenOctetsPerLine) {
  StringOutput file;
  TraceFile trace(file, kTraceReadDump, fixedClock(0, 0), 0);
  std::vector<uint8_t> data = {0xF9, 0x25, 0xEF, 0x0D, 0x0D, 0x0A, 'O', 'K', 0x0D, 0x0A, 0x8A, 0xF9, 'a', 'z', '{', 0x7B, 'X'};
  trace.hexDump(data);
  EXPECT_EQ(file.content,
            "0000: F9 25 EF 0D 0D 0A 4F 4B 0D 0A 8A F9 61 7A 7B 7B   .%....OK....az..\r\n"
            "0010: 58                                                X\r\n");
}

TEST(SecretMask, PinsPuksAndPasswordsNeverReachTheTrace) {
  struct Case {
    const char* line;
    const char* traced;
  };
  const Case cases[] = {
      {"AT+CPIN=\"1234\"\r", "AT+CPIN=\"****\"\r"},
      {"AT+CPIN=\"12345678\",\"4321\"\r", "AT+CPIN=\"********\",\"****\"\r"},
      {"at+cpin=1234\r", "at+cpin=****\r"},
      {"AT+CPWD=\"SC\",\"1111\",\"2222\"\r", "AT+CPWD=\"**\",\"****\",\"****\"\r"},
      {"AT+CLCK=\"SC\",1,\"0000\"\r", "AT+CLCK=\"**\",1,\"****\"\r"},
      {"ATD**04*1234*5678*5678#;\r", "ATD**04***************#;\r"},
      {"ATD**052*12345678*1111*1111#;\r", "ATD**052*******************#;\r"},
      {"ATD*33*0000#;\r", "ATD*33*****#;\r"},
      {"AT+CMGF=1;+STCR=23,0,4,\"4711\"\r", "AT+CMGF=1;+STCR=23,0,4,\"****\"\r"},
      // Nothing secret: left as it is.
      {"ATD**21*+4912345#;\r", "ATD**21*+4912345#;\r"},
      {"AT+CMGS=\"+4912345\"\r", "AT+CMGS=\"+4912345\"\r"},
      {"AT+CPIN?\r", "AT+CPIN?\r"},
      {"AT+CMGF=1;+STCR=25,0\r", "AT+CMGF=1;+STCR=25,0\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(maskSecrets(text(c.line)), text(c.traced)) << c.line;
}

// A port's reads and a channel's frames cut a line anywhere: the pieces,
// masked one after the other, show what the whole line masked shows.
TEST(SecretMask, ALineCutIntoPiecesIsMaskedAsAWhole) {
  const char* lines[] = {
      "AT+CPIN=\"1234\"\r\r\nOK\r\n",
      "at+cpin=1234\r",
      "AT+CPWD=\"SC\",\"1111\",\"2222\"\r",
      "ATD**04*1234*5678*5678#;\r",
      "AT+CMGF=1;+STCR=23,0,4,\"4711\"\r",
      "AT+CMGS=\"+4912345\"\r",
  };
  for (const char* line : lines) {
    const auto whole = text(line);
    const auto expected = maskSecrets(whole);
    for (size_t cut = 1; cut < whole.size(); ++cut) {
      SecretMaskStream stream;
      auto masked = stream.mask(std::span(whole).first(cut));
      const auto rest = stream.mask(std::span(whole).subspan(cut));
      masked.insert(masked.end(), rest.begin(), rest.end());
      EXPECT_EQ(masked, expected) << line << " cut at " << cut;
    }
    SecretMaskStream octetByOctet;
    std::vector<uint8_t> masked;
    for (uint8_t octet : whole) masked.push_back(octetByOctet.mask(std::span(&octet, 1)).at(0));
    EXPECT_EQ(masked, expected) << line;
  }
  // A line end ends what the next line is judged by.
  SecretMaskStream stream;
  stream.mask(text("AT+CPIN?\r"));
  EXPECT_EQ(stream.mask(text("\r\n+CPIN: \"SIM PIN\"\r\n")), maskSecrets(text("\r\n+CPIN: \"SIM PIN\"\r\n")));
  EXPECT_EQ(stream.mask(text("ATD\"123\"\r")), text("ATD\"123\"\r"));
}

}  // namespace
}  // namespace chanmux
