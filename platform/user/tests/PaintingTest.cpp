#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TempDevice.h"
#include "hdk/DrawLog.h"
#include "hdk/SurfaceFile.h"
#include "win32/paint.h"

namespace {

struct PaintRecord {
  HWND window;
  RECT rcPaint;
  BOOL fErase;
};
std::vector<PaintRecord> paints;

LRESULT paintingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    paints.push_back({window, ps.rcPaint, ps.fErase});
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutW(dc, 2, 2, 0, nullptr, u"Hi", 2, nullptr);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT redChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{-100, -100, 1000, 1000};  // clipped to the child
    FillRect(dc, &all, red);
    DeleteObject(red);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Handles what is queued; painting that never validates would show as a bound reached.
int pump() {
  MSG msg;
  int handled = 0;
  while (handled < 100 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageW(&msg);
    ++handled;
  }
  return handled;
}

class PaintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paints.clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = paintingProc;
    wc.lpszClassName = u"PaintTest";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1);
    ASSERT_TRUE(RegisterClassW(&wc));
    wc.lpfnWndProc = redChildProc;
    wc.lpszClassName = u"RedChild";
    wc.hbrBackground = nullptr;
    ASSERT_TRUE(RegisterClassW(&wc));
    hdk::DrawLog::clear();
    hdk::DrawLog::enable(true);
  }
  void TearDown() override {
    for (HWND w : windows_) DestroyWindow(w);
    UnregisterClassW(u"PaintTest", nullptr);
    UnregisterClassW(u"RedChild", nullptr);
    hdk::DrawLog::enable(false);
  }
  HWND make(LPCWSTR cls, DWORD style, int x, int y, int w, int h, HWND parent = nullptr) {
    HWND window = CreateWindowExW(0, cls, u"", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
    if (!parent) windows_.push_back(window);
    return window;
  }
  static std::unique_ptr<hdk::SurfaceFile> surfaceOf(HWND window) {
    char name[32];
    std::snprintf(name, sizeof name, "window-%08x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)));
    return hdk::SurfaceFile::open(name);
  }
  hdk::testing::TempDevice device_;
  std::vector<HWND> windows_;
};

TEST_F(PaintingTest, AnInvalidatedWindowGetsOneWmPaintForAllItsUpdates) {
  HWND window = make(u"PaintTest", WS_VISIBLE, 0, 0, 100, 50);
  pump();
  ASSERT_EQ(paints.size(), 1u);  // shown: painted whole, background erased
  EXPECT_EQ(paints[0].rcPaint.right, 100);
  EXPECT_EQ(paints[0].rcPaint.bottom, 50);
  EXPECT_FALSE(paints[0].fErase);

  RECT a{10, 10, 20, 20};
  RECT b{30, 5, 40, 15};
  InvalidateRect(window, &a, FALSE);
  InvalidateRect(window, &b, FALSE);
  pump();
  ASSERT_EQ(paints.size(), 2u);
  EXPECT_EQ(paints[1].rcPaint.left, 10);
  EXPECT_EQ(paints[1].rcPaint.top, 5);
  EXPECT_EQ(paints[1].rcPaint.right, 40);
  EXPECT_EQ(paints[1].rcPaint.bottom, 20);
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
  EXPECT_EQ(pump(), 0);
}

TEST_F(PaintingTest, HiddenWindowsAreNotPaintedAndUpdateWindowPaintsAtOnce) {
  HWND hidden = make(u"PaintTest", 0, 0, 0, 50, 50);
  InvalidateRect(hidden, nullptr, TRUE);
  pump();
  EXPECT_TRUE(paints.empty());

  HWND shown = make(u"PaintTest", WS_VISIBLE, 0, 0, 50, 50);
  ASSERT_TRUE(UpdateWindow(shown));  // no pump: sent, not queued
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].window, shown);
}

TEST_F(PaintingTest, PaintingLandsInTheTopLevelSurfaceWithChildrenAtTheirPlace) {
  HWND parent = make(u"PaintTest", WS_VISIBLE, 0, 26, 60, 40);
  make(u"RedChild", WS_CHILD | WS_VISIBLE, 10, 10, 20, 5, parent);
  pump();
  auto surface = surfaceOf(parent);
  ASSERT_TRUE(surface);
  EXPECT_GE(surface->frame(), 2u);
  auto at = [&](int x, int y) { return surface->pixels()[y * surface->width() + x]; };
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  uint32_t highlightPixel = (GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight);
  EXPECT_EQ(at(59, 39), highlightPixel);  // the parent's erased background
  EXPECT_EQ(at(10, 10), 0xFF0000u);       // the child's fill, at its place
  EXPECT_EQ(at(29, 14), 0xFF0000u);
  EXPECT_EQ(at(30, 14), highlightPixel);  // and no further
  EXPECT_EQ(at(10, 15), highlightPixel);

  auto texts = hdk::DrawLog::texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, u"Hi");
  EXPECT_EQ(texts[0].surface, surface->name());
  EXPECT_EQ(texts[0].bounds.left, 2);
}

// A red window inside a box inside a top-level window: whatever moves,
// shows or is resized, the red window is painted again at its place.
TEST_F(PaintingTest, WindowsInsideAMovedShownOrResizedWindowPaintAgain) {
  struct Case {
    const char* change;
    std::function<void(HWND top, HWND box)> apply;
    POINT red;  // a pixel of the red window afterwards, in the top-level window
  };
  const Case cases[] = {
      {"top-level window resized", [](HWND top, HWND) { SetWindowPos(top, nullptr, 0, 0, 60, 30, SWP_NOMOVE | SWP_NOZORDER); },
       {12, 12}},
      {"box moved", [](HWND, HWND box) { MoveWindow(box, 20, 5, 30, 20, TRUE); }, {22, 7}},
      {"box hidden and shown", [](HWND, HWND box) {
         ShowWindow(box, SW_HIDE);
         pump();
         ShowWindow(box, SW_SHOWNA);
       }, {12, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    HWND top = make(u"PaintTest", WS_VISIBLE, 0, 26, 60, 40);
    HWND box = make(u"PaintTest", WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, top);
    make(u"RedChild", WS_CHILD | WS_VISIBLE, 0, 0, 10, 5, box);
    pump();
    c.apply(top, box);
    pump();
    auto surface = surfaceOf(top);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->pixels()[c.red.y * surface->width() + c.red.x], 0xFF0000u);
  }
}

TEST_F(PaintingTest, WindowContextDrawsIntoTheSurface) {
  HWND window = make(u"PaintTest", WS_VISIBLE, 0, 0, 8, 8);
  pump();
  HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  SetPixel(dc, 3, 4, RGB(1, 2, 3));
  ASSERT_EQ(ReleaseDC(window, dc), 1);
  auto surface = surfaceOf(window);
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->pixels()[4 * 8 + 3], 0x010203u);
  DestroyWindow(window);
  windows_.clear();
  EXPECT_FALSE(surfaceOf(window));  // the surface goes with its window
}

}  // namespace

namespace {

TEST_F(PaintingTest, DefaultControlColoursComeFromTheSystemColours) {
  struct Case {
    UINT message;
    int text;
    int background;
  };
  const Case cases[] = {{WM_CTLCOLORSTATIC, COLOR_STATICTEXT, COLOR_STATIC},
                        {WM_CTLCOLOREDIT, COLOR_WINDOWTEXT, COLOR_WINDOW},
                        {WM_CTLCOLORBTN, COLOR_BTNTEXT, COLOR_BTNFACE},
                        {WM_CTLCOLORDLG, COLOR_WINDOWTEXT, COLOR_STATIC}};
  HWND window = make(u"PaintTest", 0, 0, 0, 10, 10);
  HDC dc = GetDC(window);
  for (const Case& c : cases) {
    SetTextColor(dc, RGB(1, 1, 1));
    SetBkColor(dc, RGB(2, 2, 2));
    LRESULT brush = DefWindowProcW(window, c.message, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetSysColorBrush(c.background))) << std::hex << c.message;
    EXPECT_EQ(GetTextColor(dc), GetSysColor(c.text)) << std::hex << c.message;
    EXPECT_EQ(GetBkColor(dc), GetSysColor(c.background)) << std::hex << c.message;
  }
  ReleaseDC(window, dc);
}

}  // namespace
