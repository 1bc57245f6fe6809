#include <gtest/gtest.h>

#include "TempDevice.h"
#include "hdk/TextCuts.h"
#include "win32/dialogs.h"
#include "win32/paint.h"
#include "win32/tabctrl.h"

namespace {

void pump() {
  MSG msg;
  for (int i = 0; i < 200 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageW(&msg);
}

class TextCutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"CutTestScreen";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    ASSERT_TRUE(RegisterClassW(&wc));
    screen_ = CreateWindowExW(0, u"CutTestScreen", u"Compose", WS_VISIBLE, 0, 26, 120, 100, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(screen_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(screen_);
    UnregisterClassW(u"CutTestScreen", nullptr);
  }
  HWND control(LPCWSTR cls, LPCWSTR text, DWORD style, int id, int x, int y, int w, int h) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, screen_,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
  hdk::testing::TempDevice device_;
  HWND screen_ = nullptr;
};

TEST_F(TextCutTest, TextThatFitsItsControlIsNoCut) {
  control(u"Static", u"To:", 0, 10, 2, 2, 40, 16);
  control(u"Button", u"OK", BS_PUSHBUTTON, 11, 2, 20, 60, 20);
  // A line longer than its field scrolls; that is no cut.
  control(u"Edit", u"+15550177, +15550188, +15550199", ES_AUTOHSCROLL, 12, 2, 44, 60, 20);
  // Nor are the rows of a list that go on below its bottom.
  HWND list = control(u"ListBox", u"", 0, 13, 2, 66, 100, 20);
  for (auto row : {u"one", u"two", u"three", u"four"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
  // Nor the tabs of a row that scrolls, beyond its ends, however far.
  HWND tabs = control(WC_TABCONTROLW, u"", 0, 14, 0, 0, 120, 100);
  const char16_t* names[] = {u"Receiving", u"Sending", u"Templates", u"Variables", u"Signature", u"Cell Broadcast"};
  for (int i = 0; i < 6; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(names[i]);
    SendMessageW(tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(tabs, TCM_SETCURSEL, 5, 0);
  // Nor a line half scrolled out of a window that scrolls.
  control(u"Static", u"Searching", WS_VSCROLL, 15, 2, 30, 80, 5);
  pump();
  EXPECT_TRUE(hdk::textCuts().empty()) << hdk::describe(hdk::textCuts().front());
}

TEST_F(TextCutTest, TextWiderOrTallerThanItsControlIsRecordedOnceWithTheControl) {
  control(u"Button", u"Cancel", BS_PUSHBUTTON, 1015, 2, 2, 24, 20);
  control(u"Static", u"Searching", SS_CENTERIMAGE, 1007, 2, 30, 80, 5);
  pump();
  InvalidateRect(screen_, nullptr, TRUE);
  pump();
  const auto cuts = hdk::textCuts();
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_EQ(cuts[0].windowClass, u"Button");
  EXPECT_EQ(cuts[0].id, 1015);
  EXPECT_EQ(cuts[0].text, u"Cancel");
  EXPECT_EQ(cuts[0].screen, u"Compose");
  EXPECT_LT(cuts[0].ink.left, cuts[0].room.left);
  EXPECT_GT(cuts[0].ink.right, cuts[0].room.right);
  EXPECT_EQ(cuts[1].id, 1007);
  EXPECT_GT(cuts[1].ink.bottom - cuts[1].ink.top, cuts[1].room.bottom - cuts[1].room.top);
  EXPECT_NE(hdk::describe(cuts[0]).find("Button 1015 \"Cancel\" on \"Compose\""), std::string::npos)
      << hdk::describe(cuts[0]);
}

TEST_F(TextCutTest, AControlReachingPastItsWindowsEdgeCutsItsText) {
  // Wide enough for its text, but its right part lies beyond the window.
  control(u"Button", u"DOWN", BS_PUSHBUTTON, 10005, 80, 2, 60, 20);
  pump();
  const auto cuts = hdk::textCuts();
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0].text, u"DOWN");
  EXPECT_EQ(cuts[0].room.right, 120);
}

TEST_F(TextCutTest, ARecordLineKeepsAnyText) {
  hdk::TextCut cut{"Halcyon Deck.exe", u"Static", 12040, u"New\tMessage", u"62 characters,\r\n1 message",
                   RECT{-3, 4, 250, 20}, RECT{0, 0, 240, 16}};
  const auto read = hdk::parseTextCut(hdk::formatTextCut(cut));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->screen, cut.screen);
  EXPECT_EQ(read->text, cut.text);
  EXPECT_EQ(hdk::formatTextCut(*read), hdk::formatTextCut(cut));
  EXPECT_FALSE(hdk::parseTextCut("Static\t1\tx"));
}

}  // namespace
