#include <algorithm>
#include <string>

#include "GdiFixture.h"
#include "hdk/DrawLog.h"

namespace {

LOGFONTW fontRecord(const char16_t* face, LONG height, LONG weight = FW_NORMAL) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  std::u16string name(face);
  std::copy(name.begin(), name.end(), lf.lfFaceName);
  return lf;
}

class TextTest : public GdiFixture {
 protected:
  void SetUp() override {
    hdk::DrawLog::clear();
    hdk::DrawLog::enable(true);
  }
  void TearDown() override {
    hdk::DrawLog::enable(false);
    hdk::DrawLog::clear();
    for (HFONT f : fonts_) DeleteObject(f);
    GdiFixture::TearDown();
  }
  // Selects a font into dc; the font is deleted after the context.
  void useFont(HDC dc, const char16_t* face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONTW lf = fontRecord(face, height, weight);
    HFONT f = CreateFontIndirectW(&lf);
    SelectObject(dc, f);
    fonts_.push_back(f);
  }
  std::vector<HFONT> fonts_;
};

TEST_F(TextTest, FixedTestFontHasStatedMetricsAndExtents) {
  HDC dc = colourContext(10, 10);
  useFont(dc, u"Fixed Test", -12);
  TEXTMETRICW m{};
  ASSERT_TRUE(GetTextMetricsW(dc, &m));
  EXPECT_EQ(m.tmHeight, 12);
  EXPECT_EQ(m.tmAscent, 9);
  EXPECT_EQ(m.tmDescent, 3);
  EXPECT_EQ(m.tmInternalLeading, 0);
  EXPECT_EQ(m.tmExternalLeading, 2);
  EXPECT_EQ(m.tmAveCharWidth, 6);

  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc, u"Hello", 5, &size));
  EXPECT_EQ(size.cx, 30);
  EXPECT_EQ(size.cy, 12);

  int fit = -1;
  int partial[5] = {};
  ASSERT_TRUE(GetTextExtentExPointW(dc, u"Hello", 5, 20, &fit, partial, &size));
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(std::vector<int>(partial, partial + 5), (std::vector<int>{6, 12, 18, 24, 30}));

  // A positive height is the cell height; 11 pixels give 6-pixel characters.
  useFont(dc, u"fixed test", 11);
  ASSERT_TRUE(GetTextExtentPoint32W(dc, u"ab", 2, &size));
  EXPECT_EQ(size.cx, 12);
  EXPECT_EQ(size.cy, 11);
}

TEST_F(TextTest, FixedTestFontGlyphsAreBoxesInsideTheCell) {
  HDC dc = colourContext(8, 8);
  RECT all{0, 0, 8, 8};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  useFont(dc, u"Fixed Test", -8);  // advance 4, ascent 6: box 3 wide, rows 1 to 5
  SetBkMode(dc, TRANSPARENT);
  ASSERT_TRUE(ExtTextOutW(dc, 0, 0, 0, nullptr, u"A B", 2, nullptr));
  const COLORREF W = RGB(255, 255, 255);
  const COLORREF K = RGB(0, 0, 0);
  EXPECT_EQ(row(dc, 0, 8), (std::vector<COLORREF>{W, W, W, W, W, W, W, W}));
  for (int y = 1; y <= 5; ++y) EXPECT_EQ(row(dc, y, 8), (std::vector<COLORREF>{K, K, K, W, W, W, W, W})) << y;
  EXPECT_EQ(row(dc, 6, 8), (std::vector<COLORREF>{W, W, W, W, W, W, W, W}));
}

TEST_F(TextTest, DejaVuTextStaysInsideItsExtent) {
  struct Case {
    const char16_t* face;
    LONG height;
    LONG weight;
  };
  const Case cases[] = {{u"Tahoma", -12, FW_NORMAL}, {u"Tahoma", -16, FW_BOLD}, {u"System", 20, FW_NORMAL}};
  for (const Case& c : cases) {
    HDC dc = colourContext(200, 60);
    RECT all{0, 0, 200, 60};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    useFont(dc, c.face, c.height, c.weight);
    SetBkMode(dc, TRANSPARENT);
    const std::u16string text = u"Halcyon Deck 0123 gjpqy";
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size));
    ASSERT_TRUE(ExtTextOutW(dc, 10, 10, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr));
    int inked = 0;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (GetPixel(dc, x, y) == RGB(255, 255, 255)) continue;
        ++inked;
        EXPECT_TRUE(x >= 10 && x < 10 + size.cx && y >= 10 && y < 10 + size.cy)
            << "ink at " << x << "," << y << " outside extent " << size.cx << "x" << size.cy;
      }
    }
    EXPECT_GT(inked, 50);
  }
}

TEST_F(TextTest, BoldAndLargerFontsMeasureWider) {
  HDC dc = colourContext(1, 1);
  SIZE regular{}, bold{}, large{};
  useFont(dc, u"Tahoma", -12);
  GetTextExtentPoint32W(dc, u"Message", 7, &regular);
  useFont(dc, u"Tahoma", -12, FW_BOLD);
  GetTextExtentPoint32W(dc, u"Message", 7, &bold);
  useFont(dc, u"Tahoma", -16);
  GetTextExtentPoint32W(dc, u"Message", 7, &large);
  EXPECT_GT(bold.cx, regular.cx);
  EXPECT_GT(large.cx, regular.cx);
  EXPECT_GT(large.cy, regular.cy);
  // The stock system font is "Tahoma" at 12 pixels.
  LOGFONTW system{};
  ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof system, &system), static_cast<int>(sizeof system));
  EXPECT_EQ(system.lfHeight, -12);
  EXPECT_EQ(std::u16string(system.lfFaceName), u"Tahoma");
}

struct DrawCase {
  const char* name;
  const char16_t* text;
  UINT format;
  RECT rect;
  std::vector<std::u16string> lines;
  std::vector<POINT> positions;  // top-left of each drawn line
};

// Fixed test font at -10: 5-pixel characters, 10-pixel lines.
TEST_F(TextTest, DrawTextPlacesLinesByItsFlags) {
  const DrawCase cases[] = {
      {"top left, breaks honoured", u"ab\r\ncd\nef", 0, {10, 20, 110, 80}, {u"ab", u"cd", u"ef"}, {{10, 20}, {10, 30}, {10, 40}}},
      {"single line centred", u"abcd", DT_SINGLELINE | DT_CENTER | DT_VCENTER, {0, 0, 100, 30}, {u"abcd"}, {{40, 10}}},
      {"single line right bottom", u"abc", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, {0, 0, 100, 30}, {u"abc"}, {{85, 20}}},
      {"bottom applies to several lines", u"ab\ncd", DT_RIGHT | DT_BOTTOM, {0, 0, 100, 50}, {u"ab", u"cd"}, {{90, 30}, {90, 40}}},
      {"word break", u"one two three", DT_WORDBREAK, {0, 0, 40, 100}, {u"one two", u"three"}, {{0, 0}, {0, 10}}},
      {"long word kept whole", u"a abcdefghij b", DT_WORDBREAK, {0, 0, 30, 100}, {u"a", u"abcdefghij", u"b"}, {{0, 0}, {0, 10}, {0, 20}}},
      {"prefix removed", u"&File && more", DT_SINGLELINE, {0, 0, 200, 10}, {u"File & more"}, {{0, 0}}},
      {"no prefix keeps ampersands", u"&File", DT_SINGLELINE | DT_NOPREFIX, {0, 0, 200, 10}, {u"&File"}, {{0, 0}}},
      {"end ellipsis", u"abcdefghij", DT_SINGLELINE | DT_END_ELLIPSIS, {0, 0, 32, 10}, {u"abc..."}, {{0, 0}}},
  };
  HDC dc = colourContext(240, 100);
  useFont(dc, u"Fixed Test", -10);
  SetTextColor(dc, RGB(1, 2, 3));
  for (const DrawCase& c : cases) {
    hdk::DrawLog::clear();
    RECT r = c.rect;
    int height = DrawTextW(dc, c.text, -1, &r, c.format);
    EXPECT_GT(height, 0) << c.name;
    auto texts = hdk::DrawLog::texts();
    ASSERT_EQ(texts.size(), c.lines.size()) << c.name;
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].text, c.lines[i]) << c.name;
      EXPECT_EQ(texts[i].bounds.left, c.positions[i].x) << c.name << " line " << i;
      EXPECT_EQ(texts[i].bounds.top, c.positions[i].y) << c.name << " line " << i;
      EXPECT_EQ(texts[i].colour, RGB(1, 2, 3));
      EXPECT_EQ(texts[i].face, u"Fixed Test");
      EXPECT_EQ(texts[i].fontHeight, -10);
    }
  }
}

TEST_F(TextTest, CalculatedRectangleMeasuresWrappedText) {
  HDC dc = colourContext(1, 1);
  useFont(dc, u"Fixed Test", -10);
  RECT r{5, 7, 45, 7};
  int height = DrawTextW(dc, u"one two three", -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 7);
  EXPECT_EQ(r.right, 5 + 35);  // widest line "one two"
  EXPECT_EQ(r.bottom, 27);
  EXPECT_TRUE(hdk::DrawLog::texts().empty());
}

// A tab moves the text on to the next stop of eight characters, as blank
// room; without the flag it is one character like any other.
TEST_F(TextTest, ExpandedTabsReachTheNextStopOfEightCharacters) {
  HDC dc = colourContext(1, 1);
  useFont(dc, u"Fixed Test", -10);
  struct Case {
    const char16_t* text;
    UINT flags;
    LONG width;
  } cases[] = {{u"ab\tc", DT_EXPANDTABS, 9 * 5}, {u"abcdefgh\tc", DT_EXPANDTABS, 17 * 5}, {u"ab\tc", 0, 4 * 5}};
  for (const Case& c : cases) {
    RECT r{0, 0, 200, 0};
    DrawTextW(dc, c.text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | c.flags);
    EXPECT_EQ(r.right, c.width) << c.flags;
  }
}

TEST_F(TextTest, DrawTextClipsToItsRectangleUnlessAskedNot) {
  HDC dc = colourContext(40, 10);
  RECT all{0, 0, 40, 10};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  useFont(dc, u"Fixed Test", -10);
  SetBkMode(dc, TRANSPARENT);
  RECT box{0, 0, 10, 10};
  DrawTextW(dc, u"abcd", -1, &box, DT_SINGLELINE);
  EXPECT_EQ(GetPixel(dc, 11, 5), RGB(255, 255, 255));
  DrawTextW(dc, u"abcd", -1, &box, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_EQ(GetPixel(dc, 11, 5), RGB(0, 0, 0));
}

TEST_F(TextTest, UnsupportedFlagsFailInsteadOfDrawingSomethingElse) {
  HDC dc = colourContext(10, 10);
  RECT r{0, 0, 10, 10};
  SetLastError(0);
  // Tab stops of a width of its own (DT_TABSTOP) are not drawn.
  EXPECT_EQ(DrawTextW(dc, u"a", 1, &r, 0x0080), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_FALSE(ExtTextOutW(dc, 0, 0, 0x10, nullptr, u"a", 1, nullptr));
}

TEST_F(TextTest, BaselinePositioningAndOpaqueBackground) {
  HDC dc = colourContext(20, 20);
  useFont(dc, u"Fixed Test", -8);  // ascent 6
  SetBkColor(dc, RGB(0, 255, 0));
  ASSERT_TRUE(ExtTextOutW(dc, 2, 10, ETO_BASELINE, nullptr, u"ab", 2, nullptr));
  auto texts = hdk::DrawLog::texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].bounds.top, 4);
  EXPECT_TRUE(texts[0].opaque);
  // The background of the cell is filled: last column of the second glyph's cell.
  EXPECT_EQ(GetPixel(dc, 9, 5), RGB(0, 255, 0));
  SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
  hdk::DrawLog::clear();
  ExtTextOutW(dc, 20, 10, 0, nullptr, u"ab", 2, nullptr);
  EXPECT_EQ(hdk::DrawLog::texts().at(0).bounds.left, 12);
}

}  // namespace

namespace {

TEST_F(TextTest, OpaqueTextOutWithoutTextFillsTheRectangle) {
  HDC dc = colourContext(4, 1);
  SetBkColor(dc, RGB(9, 8, 7));
  RECT r{1, 0, 3, 1};
  ASSERT_TRUE(ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
  EXPECT_EQ(row(dc, 0, 4), (std::vector<COLORREF>{0, RGB(9, 8, 7), RGB(9, 8, 7), 0}));
  auto ops = hdk::DrawLog::operations();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].kind, hdk::DrawOperation::Kind::Fill);
  EXPECT_EQ(ops[0].colour, RGB(9, 8, 7));
}

}  // namespace
