// Device contexts and drawing objects of the class library.
#include "AfxFixture.h"

namespace {

using afxtest::AfxTest;

class CPainted : public CWnd {
 public:
  int paints = 0;

 protected:
  void OnPaint() {
    CPaintDC dc(this);
    ++paints;
    dc.FillSolidRect(&dc.m_ps.rcPaint, RGB(0, 0, 255));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPainted, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(AfxTest, PaintAndClientContextsDrawIntoTheWindow) {
  CPainted window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, u"Painted", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr));
  window.UpdateWindow();
  afxtest::pump();
  EXPECT_GE(window.paints, 1);
  {
    CClientDC dc(&window);
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(0, 0, 255));
    CBrush red(RGB(255, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(0, 255, 0));
    CRect box(0, 0, 10, 10);
    dc.FillRect(&box, &red);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(0, 30);
    dc.LineTo(40, 30);
    dc.SelectObject(old);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(20, 30), RGB(0, 255, 0));
    // The background colour is left as it was.
    COLORREF background = dc.SetBkColor(RGB(1, 2, 3));
    dc.FillSolidRect(10, 10, 5, 5, RGB(9, 9, 9));
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
    dc.SetBkColor(background);
  }
  AfxDeleteTempMap();
}

TEST_F(AfxTest, MemoryContextBitmapsAndFonts) {
  CClientDC screen(nullptr);
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 8, 8));
  BITMAP info{};
  EXPECT_GT(bitmap.GetBitmap(&info), 0);
  EXPECT_EQ(info.bmWidth, 8);
  CBitmap* old = memory.SelectObject(&bitmap);
  memory.FillSolidRect(0, 0, 8, 8, RGB(10, 20, 30));
  EXPECT_EQ(memory.GetPixel(7, 7), RGB(10, 20, 30));
  memory.SelectObject(old);

  CFont font;
  ASSERT_TRUE(font.CreatePointFont(90, u"Tahoma"));
  LOGFONTW logFont{};
  font.GetLogFont(&logFont);
  EXPECT_EQ(logFont.lfHeight, -12) << "9 points at 96 dots per inch";
  CFont* previous = memory.SelectObject(&font);
  EXPECT_GT(memory.GetTextExtent(u"Call").cx, 0);
  memory.SelectObject(previous);

  // System brushes are borrowed: deleting the object leaves the brush.
  {
    CBrush system;
    ASSERT_TRUE(system.CreateSysColorBrush(COLOR_WINDOW));
  }
  CBrush again;
  ASSERT_TRUE(again.CreateSysColorBrush(COLOR_WINDOW));
  CRect one(0, 0, 1, 1);
  memory.SelectObject(&bitmap);
  memory.FillRect(&one, &again);
  EXPECT_EQ(memory.GetPixel(0, 0), GetSysColor(COLOR_WINDOW));
  memory.SelectObject(old);
  AfxDeleteTempMap();
}

}  // namespace
