// The wsprintf family with the handheld's meaning of wide formats, and the
// string helpers' case folding.
#include <gtest/gtest.h>

#include <string>

#include "hdk/Text.h"
#include "win32/strings.h"

namespace {

template <class... Args>
std::string wsprintfText(const WCHAR* format, Args... args) {
  WCHAR buffer[1100];
  int n = wsprintfW(buffer, format, args...);
  std::u16string text(buffer);
  EXPECT_EQ(n, static_cast<int>(text.size()));
  return hdk::toUtf8(text);
}

TEST(WideFormat, WsprintfGivesTheHandheldMeaningOfEachConversion) {
  EXPECT_EQ(wsprintfText(u"%s\\%s", u"\\Windows", u"Help"), "\\Windows\\Help");
  EXPECT_EQ(wsprintfText(u"%s.\n\n%s.", u"No SIM", u"Insert one"), "No SIM.\n\nInsert one.");
  EXPECT_EQ(wsprintfText(u"%S|%hs|%ls", "narrow", "half", u"wide"), "narrow|half|wide");
  EXPECT_EQ(wsprintfText(u"%S", "caf\xE9"), "café") << "narrow text is in the system code page";
  EXPECT_EQ(wsprintfText(u"%d-%02d-%02d, %02d:%02d", 2026, 1, 5, 9, 7), "2026-01-05, 09:07");
  EXPECT_EQ(wsprintfText(u"%d/%d ", 3, 10), "3/10 ");
  EXPECT_EQ(wsprintfText(u"%08x %X %#x %o", 0xBEEFu, 0x2BAD0001u, 255u, 8u), "0000beef 2BAD0001 0xff 10");
  EXPECT_EQ(wsprintfText(u"%u %d %ld %lu", 4294967295u, -5, static_cast<LONG>(-2147483647 - 1), 3000000000u),
            "4294967295 -5 -2147483648 3000000000");
  EXPECT_EQ(wsprintfText(u"%5d|%-5d|%+d|%.3d|%05d", 42, 42, 5, 7, -42), "   42|42   |+5|007|-0042");
  EXPECT_EQ(wsprintfText(u"%c%c%%", static_cast<WCHAR>(u'é'), static_cast<WCHAR>(u'!')), "é!%");
  EXPECT_EQ(wsprintfText(u"%.3s|%-6s|%6s|", u"abcdef", u"ab", u"ab"), "abc|ab    |    ab|");
  EXPECT_EQ(wsprintfText(u"%I64d %I64u", -1234567890123ll, 18446744073709551615ull), "-1234567890123 18446744073709551615");
  EXPECT_EQ(wsprintfText(u"%*d|%-*d|", 4, 1, 3, 2), "   1|2  |");
  EXPECT_EQ(wsprintfText(u"%s", static_cast<const WCHAR*>(nullptr)), "(null)");
}

TEST(WideFormat, WsprintfStopsAt1024Characters) {
  std::u16string longText(2000, u'x');
  EXPECT_EQ(wsprintfText(u"%s", longText.c_str()).size(), 1023u);
}

TEST(WideFormat, SwprintfKnowsFloatingPoint) {
  WCHAR buffer[64];
  EXPECT_EQ(swprintf(buffer, u"%.2f %s %d", 3.14159, u"pi", 3), 9);
  EXPECT_EQ(hdk::toUtf8(buffer), "3.14 pi 3");
}

TEST(WideFormat, SnwprintfTruncatesWithoutTerminator) {
  WCHAR buffer[10];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(_snwprintf(buffer, 5, u"%s", u"abcdefg"), -1);
  EXPECT_EQ(std::u16string(buffer, 6), u"abcde#");
  EXPECT_EQ(_snwprintf(buffer, 7, u"%s", u"abcdefg"), 7);
  EXPECT_EQ(buffer[7], u'#') << "exactly full: no terminator";
  EXPECT_EQ(_snwprintf(buffer, 8, u"%s", u"abcdefg"), 7);
  EXPECT_EQ(std::u16string(buffer), u"abcdefg");
}

TEST(WideFormat, SwscanfReadsBackDates) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  EXPECT_EQ(swscanf(u"2026-1-05,9:07", u"%d-%d-%d,%d:%d", &year, &month, &day, &hour, &minute), 5);
  EXPECT_EQ(year, 2026);
  EXPECT_EQ(month, 1);
  EXPECT_EQ(day, 5);
  EXPECT_EQ(hour, 9);
  EXPECT_EQ(minute, 7);
  EXPECT_EQ(swscanf(u"2026-x", u"%d-%d", &year, &month), 1);
  EXPECT_EQ(swscanf(u"", u"%d", &year), -1);
  WCHAR word[16];
  unsigned hex = 0;
  EXPECT_EQ(swscanf(u"  name 1F", u"%s %x", word, &hex), 2);
  EXPECT_EQ(std::u16string(word), u"name");
  EXPECT_EQ(hex, 0x1Fu);
  short small[2] = {0, 99};
  long long big = 0;
  EXPECT_EQ(swscanf(u"7 -9000000000", u"%hd %I64d", &small[0], &big), 2);
  EXPECT_EQ(small[0], 7);
  EXPECT_EQ(small[1], 99) << "a short is written as a short";
  EXPECT_EQ(big, -9000000000ll);
}

TEST(StringHelpers, CompareFoldsAsciiAndLatin1) {
  EXPECT_EQ(lstrcmpiW(u"Velmor DISK", u"velmor disk"), 0);
  EXPECT_EQ(_wcsicmp(u"ÄÖÜÉ", u"äöüé"), 0);
  EXPECT_NE(_wcsicmp(u"×", u"÷"), 0) << "the signs are not a case pair";
  EXPECT_EQ(_wcsnicmp(u"\\Velmor Disk\\a", u"\\VELMOR DISK\\b", 13), 0);
  EXPECT_LT(lstrcmpiW(u"a", u"B"), 0);
  EXPECT_GT(lstrcmpW(u"a", u"B"), 0);
  WCHAR text[] = u"Grüße";
  EXPECT_EQ(std::u16string(CharUpperW(text)), u"GRÜßE");
  EXPECT_EQ(std::u16string(CharLowerW(text)), u"grüße");
}

TEST(StringHelpers, CopiesStayInsideTheirBuffers) {
  WCHAR buffer[6];
  EXPECT_EQ(std::u16string(lstrcpynW(buffer, u"Halcyon", 6)), u"Halcy");
  lstrcpyW(buffer, u"ab");
  lstrcatW(buffer, u"cd");
  EXPECT_EQ(lstrlenW(buffer), 4);
  EXPECT_EQ(lstrlenW(nullptr), 0);
}

}  // namespace

TEST(LineEscape, KeepsAnyTextOnOneLineAndBack) {
  const std::string text = "a\\b\tc\rd\ne";
  const std::string line = hdk::escapeLine(text);
  EXPECT_EQ(line, "a\\\\b\\tc\\rd\\ne");
  EXPECT_EQ(line.find_first_of("\t\r\n"), std::string::npos);
  EXPECT_EQ(hdk::unescapeLine(line), text);
  // Escapes it never writes, and a lone backslash at the end, are refused.
  EXPECT_FALSE(hdk::unescapeLine("a\\x"));
  EXPECT_FALSE(hdk::unescapeLine("a\\"));
}
