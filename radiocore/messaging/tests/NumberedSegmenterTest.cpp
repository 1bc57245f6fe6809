/*
 * Checks how a text is turned into GSM codes and cut into pages of at most 160 characters, each
 * starting with its number when there is more than one. The segmenter converts and counts on
 * construction; the caller then steps currentPage while nextPage() hands out the prefix and the
 * codes of that page. The position in the text is kept between calls, so a second walk needs it
 * set back to 0.
 */
#include "NumberedSegmenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// One page copied out of the segmenter, without the prefix in the codes, so that the two lengths
// can be added.
struct Page {
  std::string prefix;
  Bytes codes;
};

// Walks all pages from the current position. It restarts currentPage but not position, which is
// left to the caller.
std::vector<Page> split(NumberedSegmenter& segmenter) {
  std::vector<Page> pages;
  for (segmenter.currentPage = 1; segmenter.currentPage <= segmenter.pageCount; ++segmenter.currentPage) {
    const char* prefix = nullptr;
    // Set to something other than null, so that the check below proves nextPage() wrote it.
    const char* suffix = "unset";
    const uint8_t* start = nullptr;
    const int length = segmenter.nextPage(prefix, start, suffix);
    EXPECT_EQ(suffix, nullptr);
    pages.push_back({prefix != nullptr ? prefix : "", Bytes(start, start + length)});
  }
  return pages;
}

// The prefix takes its room from the 160 characters. "1/2 " leaves 156, "1/10 " leaves 155 and
// "10/10 " 154, so 1549 characters fill ten pages as 9 * 155 + 154. One more character needs an
// eleventh page.
TEST(NumberedSegmenter, PageCountsAndPageLengthsAtTheBoundaries) {
  struct Case {
    int length;
    int pages;
    int firstPage;
    int lastPage;
  } cases[] = {
      {1, 1, 1, 1},           {160, 1, 160, 160},     {161, 2, 156, 5},      {312, 2, 156, 156},
      {313, 3, 156, 1},       {1404, 9, 156, 156},    {1405, 10, 155, 10},   {1549, 10, 155, 154},
      {1550, 11, 155, 1},     {15255, 99, 155, 154},  {15256, 100, 154, 100}, {38868, 255, 154, 152},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::u16string text(static_cast<size_t>(c.length), u'x');
    NumberedSegmenter segmenter(text.c_str(), c.length);
    EXPECT_EQ(segmenter.getGsmLength(), c.length);
    ASSERT_EQ(segmenter.pageCount, c.pages);
    EXPECT_FALSE(segmenter.isTooLong());
    const std::vector<Page> pages = split(segmenter);
    EXPECT_EQ(static_cast<int>(pages.front().codes.size()), c.firstPage);
    EXPECT_EQ(static_cast<int>(pages.back().codes.size()), c.lastPage);
    size_t total = 0;
    for (const Page& page : pages) {
      // Each page has to fit together with its prefix, and the total below shows that no code is
      // lost between pages.
      EXPECT_LE(page.prefix.size() + page.codes.size(), 160u);
      total += page.codes.size();
    }
    EXPECT_EQ(total, static_cast<size_t>(c.length));
    if (c.pages == 1) {
      EXPECT_EQ(pages.front().prefix, "");
    } else {
      EXPECT_EQ(pages.front().prefix, "1/" + std::to_string(c.pages) + " ");
      EXPECT_EQ(pages.back().prefix, std::to_string(c.pages) + "/" + std::to_string(c.pages) + " ");
    }
  }
}

// One character more than 255 pages can hold. The count still reads 256, so callers have to ask
// isTooLong() before using it.
TEST(NumberedSegmenter, ATextNeedingMoreThan255PagesIsReportedTooLong) {
  const std::u16string text(38869, u'x');
  NumberedSegmenter segmenter(text.c_str(), static_cast<int>(text.size()));
  EXPECT_EQ(segmenter.pageCount, 256);
  EXPECT_TRUE(segmenter.isTooLong());
}

TEST(NumberedSegmenter, TheTextBecomesGsmCodes) {
  struct Case {
    std::u16string text;
    Bytes codes;
  } cases[] = {
      // 23.038: '@' 0x00, '£' 0x01, 'Δ' 0x10, 'ä' 0x7B, 'Ä' 0x5B, '¿' 0x60.
      {u"@£Δ", {0x00, 0x01, 0x10}},
      {u"äÄ¿a", {0x7B, 0x5B, 0x60, 0x61}},
      // Line feeds go, carriage returns stay.
      {u"ab\ncd\r\nef", {'a', 'b', 'c', 'd', 0x0D, 'e', 'f'}},
      // No code (the extension table's characters among them): a question
      // mark, one character each; 0xFF is no GSM code and never reaches the modem.
      {u"1€2[^", {'1', '?', '2', '?', '?'}},
      // Escape and Ctrl-Z go; capital Xi, whose code is Ctrl-Z, cannot end the text.
      {u"a\x1B" u"b\x1A" u"cΞd", {'a', 'b', 'c', '?', 'd'}},
  };
  for (const Case& c : cases) {
    NumberedSegmenter segmenter(c.text.c_str(), static_cast<int>(c.text.size()));
    // The length counts codes, not source characters: nine characters with two line feeds give
    // seven. It must match before the codes are compared.
    ASSERT_EQ(segmenter.getGsmLength(), static_cast<int>(c.codes.size()));
    EXPECT_EQ(Bytes(segmenter.getGsmText(), segmenter.getGsmText() + segmenter.getGsmLength()), c.codes);
  }
}

TEST(NumberedSegmenter, PagesOfTwoAndTheResendToAnotherRecipient) {
  std::u16string text;
  for (int i = 0; i < 161; ++i) text += static_cast<char16_t>(u'a' + i % 26);
  NumberedSegmenter segmenter(text.c_str(), 161);
  const std::vector<Page> first = split(segmenter);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].prefix, "1/2 ");
  EXPECT_EQ(first[1].prefix, "2/2 ");
  // 156 = 6 * 26: the second page starts over at 'a'.
  EXPECT_EQ(first[1].codes, (Bytes{'a', 'b', 'c', 'd', 'e'}));

  // The first walk left the position at the end of the text; back at 0, the same segmenter yields
  // the same pages again without a new conversion.
  segmenter.position = 0;
  EXPECT_EQ(split(segmenter)[1].codes, first[1].codes);
}

// Even with no codes the count is one, so a loop over the pages still runs once.
TEST(NumberedSegmenter, AnEmptyTextIsOnePageOfNothing) {
  NumberedSegmenter segmenter(u"", 0);
  EXPECT_EQ(segmenter.getGsmLength(), 0);
  EXPECT_EQ(segmenter.pageCount, 1);
}

}  // namespace
