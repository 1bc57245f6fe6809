#include "GdiFixture.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kA = RGB(0x12, 0x34, 0x56);
constexpr COLORREF kB = RGB(0xAB, 0xCD, 0xEF);
constexpr COLORREF kC = RGB(0x01, 0x80, 0xFE);
constexpr COLORREF kD = RGB(0x77, 0x00, 0x11);

using BlitTest = GdiFixture;

// Mask rows are padded to 16 bits; bits run from the most significant, set = white.
// Row 0: black white white black; row 1: white black black white.
const std::vector<BYTE> kMask4x2 = {0b01100000, 0x00, 0b10010000, 0x00};

TEST_F(BlitTest, MonochromeSourceTakesTheDestinationsTextAndBackgroundColours) {
  HDC mono = monochromeContext(4, 2, kMask4x2);
  HDC screen = colourContext(4, 2);
  SetTextColor(screen, kRed);
  SetBkColor(screen, kBlue);
  // The source context's own colours play no part.
  SetTextColor(mono, kWhite);
  SetBkColor(mono, kBlack);
  ASSERT_TRUE(BitBlt(screen, 0, 0, 4, 2, mono, 0, 0, SRCCOPY));
  EXPECT_EQ(row(screen, 0, 4), (std::vector<COLORREF>{kRed, kBlue, kBlue, kRed}));
  EXPECT_EQ(row(screen, 1, 4), (std::vector<COLORREF>{kBlue, kRed, kRed, kBlue}));
}

TEST_F(BlitTest, ColourSourceOntoMonochromeMakesTheSourceBackgroundWhite) {
  HDC colour = colourContext(4, 1);
  fill(colour, {{kA, kB, kA, kWhite}});
  SetBkColor(colour, kA);
  HDC mono = monochromeContext(4, 1, {0x00, 0x00});
  ASSERT_TRUE(BitBlt(mono, 0, 0, 4, 1, colour, 0, 0, SRCCOPY));
  EXPECT_EQ(row(mono, 0, 4), (std::vector<COLORREF>{kWhite, kBlack, kWhite, kBlack}));
}

TEST_F(BlitTest, MaskBlitCopiesTheSourceWhereTheMaskIsWhiteAndKeepsTheRest) {
  HDC source = colourContext(4, 2);
  fill(source, {{kA, kB, kC, kD}, {kD, kC, kB, kA}});
  HDC screen = colourContext(6, 3);
  fill(screen, {{kWhite, kWhite, kWhite, kWhite, kWhite, kWhite},
                {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite},
                {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite}});
  HBITMAP mask = CreateBitmap(4, 2, 1, 1, kMask4x2.data());
  ASSERT_TRUE(MaskBlt(screen, 1, 1, 4, 2, source, 0, 0, mask, 0, 0, 0xAACC0020));
  EXPECT_EQ(row(screen, 0, 6), (std::vector<COLORREF>(6, kWhite)));
  EXPECT_EQ(row(screen, 1, 6), (std::vector<COLORREF>{kWhite, kWhite, kB, kC, kWhite, kWhite}));
  EXPECT_EQ(row(screen, 2, 6), (std::vector<COLORREF>{kWhite, kD, kWhite, kWhite, kA, kWhite}));
  DeleteObject(mask);
}

TEST_F(BlitTest, ExclusiveOrOfAMaskInvertsTheWhiteArea) {
  HDC mono = monochromeContext(4, 1, {0b01100000, 0x00});
  HDC screen = colourContext(4, 1);
  fill(screen, {{kA, kA, kB, kB}});
  // Default colours: text black (0 bits), background white (1 bits).
  ASSERT_TRUE(BitBlt(screen, 0, 0, 4, 1, mono, 0, 0, SRCINVERT));
  EXPECT_EQ(row(screen, 0, 4), (std::vector<COLORREF>{RGB(0x12, 0x34, 0x56), RGB(0xED, 0xCB, 0xA9),
                                                      RGB(0x54, 0x32, 0x10), RGB(0xAB, 0xCD, 0xEF)}));
}

TEST_F(BlitTest, RasterCodesCombineSourceAndDestination) {
  struct Case {
    DWORD rop;
    COLORREF expected;
  };
  // Destination 0x0F0F0F, source 0x3C3C3C.
  const Case cases[] = {
      {SRCCOPY, RGB(0x3C, 0x3C, 0x3C)},    {SRCAND, RGB(0x0C, 0x0C, 0x0C)},   {SRCPAINT, RGB(0x3F, 0x3F, 0x3F)},
      {SRCINVERT, RGB(0x33, 0x33, 0x33)},  {NOTSRCCOPY, RGB(0xC3, 0xC3, 0xC3)}, {SRCERASE, RGB(0x30, 0x30, 0x30)},
      {DSTINVERT, RGB(0xF0, 0xF0, 0xF0)},  {BLACKNESS, RGB(0, 0, 0)},         {WHITENESS, RGB(0xFF, 0xFF, 0xFF)},
  };
  HDC source = colourContext(1, 1);
  HDC screen = colourContext(1, 1);
  SetPixel(source, 0, 0, RGB(0x3C, 0x3C, 0x3C));
  for (const Case& c : cases) {
    SetPixel(screen, 0, 0, RGB(0x0F, 0x0F, 0x0F));
    ASSERT_TRUE(BitBlt(screen, 0, 0, 1, 1, source, 0, 0, c.rop));
    EXPECT_EQ(GetPixel(screen, 0, 0), c.expected) << std::hex << c.rop;
  }
}

TEST_F(BlitTest, PatternOperationsUseTheSelectedBrush) {
  HDC screen = colourContext(2, 1);
  fill(screen, {{kA, kA}});
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(screen, red);
  ASSERT_TRUE(PatBlt(screen, 1, 0, 1, 1, PATCOPY));
  EXPECT_EQ(row(screen, 0, 2), (std::vector<COLORREF>{kA, kRed}));
  SelectObject(screen, old);
  DeleteObject(red);
}

TEST_F(BlitTest, StretchRepeatsSourcePixels) {
  HDC source = colourContext(2, 1);
  fill(source, {{kA, kB}});
  HDC screen = colourContext(4, 2);
  ASSERT_TRUE(StretchBlt(screen, 0, 0, 4, 2, source, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(row(screen, 0, 4), (std::vector<COLORREF>{kA, kA, kB, kB}));
  EXPECT_EQ(row(screen, 1, 4), (std::vector<COLORREF>{kA, kA, kB, kB}));
}

TEST_F(BlitTest, OverlappingCopyWithinOneBitmapMovesThePixels) {
  HDC screen = colourContext(4, 1);
  fill(screen, {{kA, kB, kC, kD}});
  ASSERT_TRUE(BitBlt(screen, 1, 0, 3, 1, screen, 0, 0, SRCCOPY));
  EXPECT_EQ(row(screen, 0, 4), (std::vector<COLORREF>{kA, kA, kB, kC}));
}

TEST_F(BlitTest, ClipRectanglesLimitDrawingUntilCleared) {
  HDC screen = colourContext(4, 1);
  RECT all{0, 0, 4, 1};
  FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  IntersectClipRect(screen, 1, 0, 3, 1);
  ExcludeClipRect(screen, 2, 0, 3, 1);
  FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT outside{3, 0, 4, 1};
  EXPECT_FALSE(RectVisible(screen, &outside));
  EXPECT_EQ(GetPixel(screen, 3, 0), CLR_INVALID);
  SelectClipRgn(screen, nullptr);
  EXPECT_EQ(row(screen, 0, 4), (std::vector<COLORREF>{kWhite, kBlack, kWhite, kWhite}));

  HRGN region = CreateRectRgn(0, 0, 1, 1);
  SelectClipRgn(screen, region);
  DeleteObject(region);  // the context keeps its own copy
  FillRect(screen, &all, reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1));
  SelectClipRgn(screen, nullptr);
  EXPECT_EQ(row(screen, 0, 4), (std::vector<COLORREF>{GetSysColor(COLOR_HIGHLIGHT), kBlack, kWhite, kWhite}));
}

TEST_F(BlitTest, ShapesOutlineWithThePenAndFillWithTheBrush) {
  HDC screen = colourContext(5, 4);
  RECT all{0, 0, 5, 4};
  FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kBlue);
  HGDIOBJ oldPen = SelectObject(screen, pen);
  HGDIOBJ oldBrush = SelectObject(screen, brush);
  Rectangle(screen, 0, 0, 4, 4);
  EXPECT_EQ(row(screen, 0, 5), (std::vector<COLORREF>{kRed, kRed, kRed, kRed, kWhite}));
  EXPECT_EQ(row(screen, 1, 5), (std::vector<COLORREF>{kRed, kBlue, kBlue, kRed, kWhite}));
  EXPECT_EQ(row(screen, 3, 5), (std::vector<COLORREF>{kRed, kRed, kRed, kRed, kWhite}));

  // LineTo stops before its end point.
  MoveToEx(screen, 0, 3, nullptr);
  SelectObject(screen, GetStockObject(BLACK_PEN));
  LineTo(screen, 4, 3);
  EXPECT_EQ(row(screen, 3, 5), (std::vector<COLORREF>{kBlack, kBlack, kBlack, kBlack, kWhite}));

  // Corners of a rounded rectangle stay outside it.
  FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(screen, pen);
  RoundRect(screen, 0, 0, 5, 4, 4, 4);
  EXPECT_EQ(GetPixel(screen, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(screen, 2, 0), kRed);
  EXPECT_EQ(GetPixel(screen, 2, 2), kBlue);

  SelectObject(screen, oldPen);
  SelectObject(screen, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

}  // namespace
