// The handheld's whole screen: real windows stacked by the window manager
// between the shell's title bar and menu bar, checked pixel by pixel where
// the layout decides, in the draw log for the title, and against a
// reference picture a person looked at.
#include <gtest/gtest.h>

#include "FailureScreenshot.h"
#include "HandheldDriver.h"
#include "TempDevice.h"
#include "hdk/DrawLog.h"
#include "hdk/HandheldScreen.h"
#include "hdk/TitleBar.h"
#include "hdk/PngFile.h"
#include "win32/paint.h"

namespace {

using hdk::testing::HandheldDriver;

uint32_t pixelOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

LRESULT framed(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, 0, 0, client.right, client.bottom);
  HBRUSH accent = CreateSolidBrush(RGB(231, 4, 33));
  RECT mark{10, 10, 30, 30};
  FillRect(dc, &mark, accent);
  DeleteObject(accent);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  EndPaint(window, &paint);
  return 0;
}

class ScreenPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW plain{};
    plain.lpfnWndProc = DefWindowProcW;
    plain.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    plain.lpszClassName = u"Plain";
    RegisterClassW(&plain);
    WNDCLASSW boxed{};
    boxed.lpfnWndProc = framed;
    boxed.lpszClassName = u"Framed";
    RegisterClassW(&boxed);
  }
  void TearDown() override {
    hdk::DrawLog::enable(false);
    UnregisterClassW(u"Plain", nullptr);
    UnregisterClassW(u"Framed", nullptr);
  }
  hdk::testing::TempDevice device_;
};

TEST_F(ScreenPictureTest, WindowsStackBetweenTheTitleBarAndTheMenuBar) {
  hdk::testing::FailureScreenshot screenshot([](const std::string& path) { return hdk::HandheldScreen::writePng(path); });
  HWND main = CreateWindowExW(0, u"Plain", u"Main", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
  HWND lower = CreateWindowExW(0, u"Framed", u"Lower", WS_POPUP | WS_VISIBLE, 20, 60, 120, 100, nullptr, nullptr,
                               nullptr, nullptr);
  HWND upper = CreateWindowExW(0, u"Framed", u"Details", WS_POPUP | WS_VISIBLE, 90, 120, 130, 110, nullptr, nullptr,
                               nullptr, nullptr);
  HandheldDriver::pump();
  hdk::DrawLog::clear();
  hdk::DrawLog::enable(true);
  std::vector<uint32_t> screen = HandheldDriver::screen();
  hdk::DrawLog::enable(false);
  auto at = [&](int x, int y) { return screen[static_cast<size_t>(y) * 240 + x]; };

  EXPECT_EQ(at(3, 3), pixelOf(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(at(120, 294), pixelOf(GetSysColor(COLOR_BTNSHADOW)));  // the menu bar's top line
  EXPECT_EQ(at(120, 310), pixelOf(GetSysColor(COLOR_MENU)));
  EXPECT_EQ(at(5, 40), pixelOf(GetSysColor(COLOR_WINDOW)));       // the main window
  EXPECT_EQ(at(20, 60), 0u);                                      // the lower window's frame
  EXPECT_EQ(at(101, 131), pixelOf(RGB(231, 4, 33)));              // the upper one's mark, over the lower
  EXPECT_EQ(at(90, 130), 0u);                                     // the upper one's frame crosses the lower
  // The title bar shows the foreground window's title.
  auto texts = hdk::DrawLog::texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].surface, "title bar");
  EXPECT_EQ(texts[0].text, u"Details");
  EXPECT_EQ(texts[0].colour, GetSysColor(COLOR_CAPTIONTEXT));
  EXPECT_EQ(texts[0].fontWeight, FW_BOLD);

  auto result = HandheldDriver::compareScreen(std::string(GOLDEN_DIR) + "/screen.png", {texts[0].bounds});
  EXPECT_TRUE(result.matches) << result.message;

  // Bringing the lower window forward puts it on top and in the title bar.
  SetForegroundWindow(lower);
  HandheldDriver::pump();
  hdk::DrawLog::clear();
  hdk::DrawLog::enable(true);
  screen = HandheldDriver::screen();
  hdk::DrawLog::enable(false);
  EXPECT_EQ(at(90, 130), pixelOf(GetSysColor(COLOR_BTNFACE)));
  ASSERT_EQ(hdk::DrawLog::texts().size(), 1u);
  EXPECT_EQ(hdk::DrawLog::texts()[0].text, u"Lower");

  // A window that asks for it has an OK button in the title bar.
  SetWindowLongW(lower, GWL_EXSTYLE, static_cast<LONG>(WS_EX_CAPTIONOKBTN));
  hdk::DrawLog::clear();
  hdk::DrawLog::enable(true);
  screen = HandheldDriver::screen();
  hdk::DrawLog::enable(false);
  texts = hdk::DrawLog::texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].text, u"ok");
  EXPECT_GE(texts[1].bounds.left, hdk::titlebar::kOkButton.left);
  EXPECT_LE(texts[1].bounds.right, hdk::titlebar::kOkButton.right);
  EXPECT_EQ(at(hdk::titlebar::kOkButton.left, 13), pixelOf(GetSysColor(COLOR_CAPTIONTEXT)));  // its frame

  // A full-screen window hides the title bar and covers its place.
  hdk::titlebar::show(false);
  MoveWindow(main, 0, 0, 240, 320, TRUE);
  SetForegroundWindow(main);
  HandheldDriver::pump();
  screen = HandheldDriver::screen();
  EXPECT_EQ(at(3, 3), pixelOf(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(at(120, 310), pixelOf(GetSysColor(COLOR_WINDOW)));
  hdk::titlebar::show(true);
  DestroyWindow(upper);
  DestroyWindow(lower);
  DestroyWindow(main);
}

}  // namespace
