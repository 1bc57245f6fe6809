// Code-page conversions. Expected values are the code pages' published
// tables: Windows-1252 for CP_ACP, 437 for CP_OEMCP, UTF-8 from RFC 3629.
#include <gtest/gtest.h>

#include <string>

#include "win32/errors.h"
#include "win32/strings.h"

namespace {

struct Row {
  UINT codePage;
  std::string bytes;
  std::u16string text;
};

const Row kRows[] = {
    {CP_ACP, "A", u"A"},
    {CP_ACP, "\x80", u"\u20AC"},
    {CP_ACP, "\x8A\x9F", u"\u0160\u0178"},
    {CP_ACP, "\x81", u"\u0081"},
    {CP_ACP, "caf\xE9", u"café"},
    {CP_OEMCP, "\x80\x81\x82", u"Çüé"},
    {CP_OEMCP, "\x9B\x9E", u"¢\u20A7"},
    {CP_OEMCP, "\xB0\xDB\xFE", u"\u2591\u2588\u25A0"},
    {CP_OEMCP, "\xE1\xE3\xFF", u"ß\u03C0\u00A0"},
    {CP_OEMCP, "+49#", u"+49#"},
    {CP_UTF8, "\xE2\x82\xAC", u"\u20AC"},
    {CP_UTF8, "\xF0\x9F\x98\x80", u"\U0001F600"},
};

TEST(CodePages, ConvertBothWays) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.bytes);
    WCHAR wide[16] = {};
    int n = MultiByteToWideChar(row.codePage, 0, row.bytes.data(), static_cast<int>(row.bytes.size()), wide, 16);
    EXPECT_EQ(std::u16string(wide, static_cast<size_t>(n)), row.text);
    char narrow[16] = {};
    BOOL usedDefault = TRUE;
    n = WideCharToMultiByte(row.codePage, 0, row.text.data(), static_cast<int>(row.text.size()), narrow, 16, nullptr,
                            row.codePage == CP_UTF8 ? nullptr : &usedDefault);
    EXPECT_EQ(std::string(narrow, static_cast<size_t>(n)), row.bytes);
    if (row.codePage != CP_UTF8) {
      EXPECT_FALSE(usedDefault);
    }
  }
}

TEST(CodePages, MissingCharactersBecomeTheDefault) {
  char narrow[8] = {};
  BOOL usedDefault = FALSE;
  EXPECT_EQ(WideCharToMultiByte(CP_OEMCP, 0, u"1\u20AC", 2, narrow, 8, nullptr, &usedDefault), 2);
  EXPECT_EQ(std::string(narrow, 2), "1?");
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u03C0", 1, narrow, 8, "_", nullptr), 1);
  EXPECT_EQ(narrow[0], '_');
}

TEST(CodePages, SizesTerminatorsAndShortBuffers) {
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4) << "-1 counts the terminator";
  WCHAR wide[2];
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char narrow[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"é", -1, narrow, 8, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(narrow), "\xC3\xA9");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"é", 1, nullptr, 0, nullptr, nullptr), 2);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", 1, wide, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePages, InvalidUtf8IsReplacedOrRejected) {
  WCHAR wide[8];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\x28", 2, wide, 8), 2);
  EXPECT_EQ(std::u16string(wide, 2), u"\uFFFD(");
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC3\x28", 2, wide, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xEF\xBF\xBD", 3, wide, 8), 1) << "a genuine U+FFFD";
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xED\xA0\x80", 3, wide, 8), 3) << "encoded surrogate: three bad bytes";
}

}  // namespace
