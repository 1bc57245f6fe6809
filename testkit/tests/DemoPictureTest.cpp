// A demo window drawn the way the system's screens draw: a header strip, a
// rounded button with a centred caption, a picture through a mask and a mask
// combined by exclusive-or. Its texts are checked in the draw log, the rest of
// its picture against a reference looked at by a person.
#include <gtest/gtest.h>

#include "FailureScreenshot.h"
#include "GoldenPicture.h"
#include "TempDevice.h"
#include "hdk/DrawLog.h"
#include "hdk/PngFile.h"
#include "hdk/SurfaceFile.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 100;

// Starts from the system font's description, so the face and all but height and weight carry over.
// A negative height asks for character height rather than cell height. The caller deletes the
// font.
HFONT makeFont(LONG height, LONG weight) {
  LOGFONTW lf{};
  GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
  lf.lfHeight = height;
  lf.lfWeight = weight;
  return CreateFontIndirectW(&lf);
}

void drawDemo(HDC dc) {
  RECT all{0, 0, kWidth, kHeight};
  FillRect(dc, &all, GetSysColorBrush(COLOR_STATIC));

  HFONT bold = makeFont(-11, FW_BOLD);
  HGDIOBJ oldFont = SelectObject(dc, bold);
  SetTextColor(dc, GetSysColor(COLOR_ACTIVECAPTION));
  SetBkMode(dc, TRANSPARENT);
  RECT header{8, 5, kWidth, kHeight};
  DrawTextW(dc, u"Settings", -1, &header, 0);
  // The caption below is drawn in the context's own font again, which is also the font the test
  // measures it with afterwards.
  SelectObject(dc, oldFont);
  MoveToEx(dc, 0, 23, nullptr);
  // LineTo leaves out its end point; ending past the right edge still fills the last column, 239.
  LineTo(dc, kWidth + 1, 23);

  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNFACE));
  RoundRect(dc, 20, 40, 120, 80, 10, 10);
  RECT button{20, 40, 120, 80};
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawTextW(dc, u"Call", -1, &button, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  // The pen must be out of the context before it is deleted. The system colour brushes belong to
  // the system and are not deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(bold);

  // A round mask: white inside.
  HDC maskDc = CreateCompatibleDC(dc);
  HBITMAP mask = CreateCompatibleBitmap(maskDc, 16, 16);  // monochrome, like the context
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  RECT square{0, 0, 16, 16};
  FillRect(maskDc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Ellipse draws its outline with the pen, so a white pen keeps the rim part of the mask.
  SelectObject(maskDc, GetStockObject(WHITE_PEN));
  SelectObject(maskDc, GetStockObject(WHITE_BRUSH));
  Ellipse(maskDc, 0, 0, 16, 16);

  HDC faceDc = CreateCompatibleDC(dc);
  HBITMAP face = CreateCompatibleBitmap(dc, 16, 16);
  HGDIOBJ oldFace = SelectObject(faceDc, face);
  HBRUSH red = CreateSolidBrush(RGB(231, 4, 33));
  FillRect(faceDc, &square, red);
  DeleteObject(red);

  // The mask leaves its context because MaskBlt takes the bitmap itself; it is selected again
  // below, where it serves as the source of a BitBlt.
  SelectObject(maskDc, oldMask);
  // The raster code holds two operations: 0xCC0020 (SRCCOPY) where the mask is white, and 0xAA in
  // the top byte, which keeps the target, where it is black. Only a red disc lands on the window.
  MaskBlt(dc, 150, 52, 16, 16, faceDc, 0, 0, mask, 0, 0, 0xAACC0020);

  RECT grey{180, 40, 230, 80};
  FillRect(dc, &grey, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  SelectObject(maskDc, mask);
  // A monochrome source takes the target's text colour for black bits and its background colour
  // for white ones before the exclusive-or. With a white background colour, the grey 0xC0C0C0
  // turns to 0x3F3F3F inside the circle.
  BitBlt(dc, 197, 52, 16, 16, maskDc, 0, 0, SRCINVERT);

  // Both bitmaps are taken out of their contexts first, since a bitmap still selected cannot be
  // deleted.
  SelectObject(maskDc, oldMask);
  SelectObject(faceDc, oldFace);
  DeleteDC(maskDc);
  DeleteDC(faceDc);
  DeleteObject(mask);
  DeleteObject(face);
}

class DemoPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared by the whole process, so entries of earlier drawing are dropped before the
    // test counts its texts.
    hdk::DrawLog::clear();
    hdk::DrawLog::enable(true);
  }
  // Runs after a failed ASSERT as well, so recording does not stay on for later tests.
  void TearDown() override { hdk::DrawLog::enable(false); }
  hdk::testing::TempDevice device_;
};

TEST_F(DemoPictureTest, DrawLogAndPictureOfADemoWindow) {
  auto surface = hdk::SurfaceFile::create("demo", kWidth, kHeight);
  ASSERT_TRUE(surface);
  // Declared after `surface`, which its callback reads by reference, so it is destroyed while the
  // surface still exists.
  hdk::testing::FailureScreenshot screenshot([&](const std::string& path) {
    return hdk::image::writePng(path, kWidth, kHeight, surface->pixels());
  });
  HDC dc = surface->createDC();
  drawDemo(dc);

  auto texts = hdk::DrawLog::texts();
  // Has to stop the test on failure, since both entries are indexed below. They come in drawing
  // order: header, then caption.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].surface, "demo");
  EXPECT_EQ(texts[0].text, u"Settings");
  EXPECT_EQ(texts[0].bounds.left, 8);
  EXPECT_EQ(texts[0].bounds.top, 5);
  EXPECT_EQ(texts[0].face, u"Tahoma");
  EXPECT_EQ(texts[0].fontHeight, -11);
  EXPECT_EQ(texts[0].fontWeight, FW_BOLD);
  EXPECT_EQ(texts[0].colour, GetSysColor(COLOR_ACTIVECAPTION));

  // The caption is centred in the button by its measured extent.
  SIZE extent{};
  GetTextExtentPoint32W(dc, u"Call", 4, &extent);
  EXPECT_EQ(texts[1].text, u"Call");
  // The button is 100 wide and 40 high. A caption 21 by 13 would start at 20 + 79 / 2 = 59 and 40
  // + 27 / 2 = 53, the halves rounded down.
  EXPECT_EQ(texts[1].bounds.left, 20 + (100 - extent.cx) / 2);
  EXPECT_EQ(texts[1].bounds.top, 40 + (40 - extent.cy) / 2);
  EXPECT_EQ(texts[1].colour, GetSysColor(COLOR_BTNTEXT));
  EXPECT_FALSE(texts[1].opaque);
  DeleteDC(dc);

  // The logged bounds of both texts go to the comparison as areas to leave out, since the log
  // checks above cover them.
  std::vector<RECT> textAreas;
  for (const auto& t : texts) textAreas.push_back(t.bounds);
  auto result = hdk::testing::compareWithGolden(std::string(GOLDEN_DIR) + "/demo.png", kWidth, kHeight,
                                                surface->pixels(), textAreas);
  EXPECT_TRUE(result.matches) << result.message;
}

}  // namespace
