// The sample dialog on the handheld's screen: its texts in the draw log, the
// rest of its picture against a reference a person looked at.
#include "DialogFixture.h"
#include "FailureScreenshot.h"
#include "hdk/DrawLog.h"
#include "hdk/HandheldScreen.h"

namespace hdk::testing {
namespace {

using DialogPictureTest = DialogFixture;

uint32_t pixelOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

TEST_F(DialogPictureTest, SampleDialogOnTheScreen) {
  FailureScreenshot screenshot([](const std::string& path) { return HandheldScreen::writePng(path); });
  hdk::DrawLog::clear();
  hdk::DrawLog::enable(true);
  HWND dialog = open();
  HWND list = GetDlgItem(dialog, IDC_LIST);
  for (const char16_t* item : {u"Home", u"Work", u"Mobile"}) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  HWND combo = GetDlgItem(dialog, IDC_MODE);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Automatic"));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  CheckDlgButton(dialog, IDC_RING, BST_CHECKED);
  CheckDlgButton(dialog, IDC_LINE1, BST_CHECKED);
  HandheldDriver::type(u"Anna");
  HandheldDriver::pump();
  std::vector<uint32_t> screen = HandheldDriver::screen();
  hdk::DrawLog::enable(false);

  // Texts where they were drawn, in the colours of the system table; the
  // chosen list item in the highlight colours.
  RECT frame;
  GetWindowRect(dialog, &frame);
  std::vector<RECT> textAreas;
  bool sawSelected = false, sawCaption = false;
  for (const auto& t : hdk::DrawLog::texts()) {
    RECT onScreen = t.bounds;
    if (t.surface != "title bar") {
      onScreen = RECT{t.bounds.left + frame.left, t.bounds.top + frame.top, t.bounds.right + frame.left,
                      t.bounds.bottom + frame.top};
    }
    textAreas.push_back(onScreen);
    if (t.text == u"Work") {
      EXPECT_EQ(t.colour, GetSysColor(COLOR_HIGHLIGHTTEXT));
      sawSelected = true;
    }
    if (t.text == u"Call settings") sawCaption = true;
    if (t.text == u"OK") {
      RECT ok;
      GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
      EXPECT_GE(onScreen.left, ok.left);
      EXPECT_LE(onScreen.right, ok.right);
      EXPECT_EQ(t.colour, GetSysColor(COLOR_BTNTEXT));
      EXPECT_EQ(t.face, u"Tahoma");
    }
  }
  EXPECT_TRUE(sawSelected);
  EXPECT_TRUE(sawCaption);  // in the title bar

  RECT call;
  GetWindowRect(GetDlgItem(dialog, IDC_CALL), &call);
  EXPECT_EQ(screen[static_cast<size_t>(call.top) * 240 + call.left + 5], pixelOf(GetSysColor(COLOR_WINDOWFRAME)));
  EXPECT_EQ(screen[static_cast<size_t>(call.top + 3) * 240 + call.left + 3], pixelOf(GetSysColor(COLOR_BTNFACE)));

  auto result = HandheldDriver::compareScreen(std::string(GOLDEN_DIR) + "/dialog.png", textAreas);
  EXPECT_TRUE(result.matches) << result.message;
}

}  // namespace
}  // namespace hdk::testing
