// The sample dialog of the common controls, with its menu bar, on the
// handheld's screen: its texts from the draw log, its colours and sizes from the system table, and
// the rest of its picture against a reference a person looked at. To renew
// the reference, run this test with HDK_SCREENSHOT_DIR set, look at the
// picture the failure names and copy it over golden/calls.png.
#include "CommonControlFixture.h"
#include "win32/commandbar.h"
#include "FailureScreenshot.h"
#include "data/sample.h"
#include "hdk/DrawLog.h"
#include "hdk/HandheldScreen.h"

namespace hdk::testing {
namespace {

uint32_t pixelOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

INT_PTR quietDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

TEST(SampleDialogPictureTest, CallListDialogOnTheScreen) {
  TempDevice device;
  FailureScreenshot screenshot([](const std::string& path) { return HandheldScreen::writePng(path); });
  InitCommonControls();
  hdk::DrawLog::clear();
  hdk::DrawLog::enable(true);
  HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(IDD_CALLS), nullptr, quietDialog, 0);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, IDC_CALL_LIST);
  ASSERT_NE(list, nullptr);
  SHMENUBARINFO bar{};
  bar.cbSize = sizeof bar;
  bar.hwndParent = dialog;
  bar.nToolBarId = IDR_CALLS_BAR;
  ASSERT_TRUE(SHCreateMenuBar(&bar));
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES,
               LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  const char16_t* headings[] = {u"Name", u"Number"};
  for (int c = 0; c < 2; ++c) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<LPWSTR>(headings[c]);
    column.cx = c == 0 ? 110 : 112;
    SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
  const char16_t* rows[][2] = {{u"Anna", u"+36 1 234"}, {u"Bela", u"+36 20 55"}, {u"Office", u"112"}};
  for (int r = 0; r < 3; ++r) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = r;
    item.pszText = const_cast<LPWSTR>(rows[r][0]);
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<LPWSTR>(rows[r][1]);
    SendMessageW(list, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
  }
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK;
  state.state = LVIS_SELECTED | LVIS_FOCUSED | INDEXTOSTATEIMAGEMASK(2);
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  SetFocus(list);
  SetDlgItemTextW(dialog, IDC_NOTE, u"Call back");
  HandheldDriver::pump();
  std::vector<uint32_t> screen = HandheldDriver::screen();
  hdk::DrawLog::enable(false);

  RECT frame;
  GetWindowRect(dialog, &frame);
  std::vector<RECT> textAreas;
  bool sawSelected = false, sawHeading = false, sawTools = false;
  for (const auto& t : hdk::DrawLog::texts()) {
    textAreas.push_back(t.surface == "title bar" ? t.bounds
                                                 : RECT{t.bounds.left + frame.left, t.bounds.top + frame.top,
                                                        t.bounds.right + frame.left, t.bounds.bottom + frame.top});
    // The chosen row's cells in the highlight colours; headings in the button text colour.
    if (t.text == u"Bela" || t.text == u"+36 20 55") {
      EXPECT_EQ(t.colour, GetSysColor(COLOR_HIGHLIGHTTEXT));
      sawSelected = true;
    }
    if (t.text == u"Tools") sawTools = true;  // on the menu bar
    if (t.text == u"Number") {
      EXPECT_EQ(t.colour, GetSysColor(COLOR_BTNTEXT));
      sawHeading = true;
    }
  }
  EXPECT_TRUE(sawSelected);
  EXPECT_TRUE(sawHeading);
  EXPECT_TRUE(sawTools);

  // The chosen row's band, the rows' background, and the header's face.
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
  POINT band{row.right - 5, (row.top + row.bottom) / 2};
  ClientToScreen(list, &band);
  EXPECT_EQ(screen[static_cast<size_t>(band.y) * 240 + static_cast<size_t>(band.x)], pixelOf(GetSysColor(COLOR_HIGHLIGHT)));
  POINT below{row.right - 5, row.bottom + 40};
  ClientToScreen(list, &below);
  EXPECT_EQ(screen[static_cast<size_t>(below.y) * 240 + static_cast<size_t>(below.x)], pixelOf(GetSysColor(COLOR_WINDOW)));
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  RECT headerRect;
  GetWindowRect(header, &headerRect);
  EXPECT_EQ(screen[static_cast<size_t>(headerRect.top + 2) * 240 + static_cast<size_t>(headerRect.left + 2)],
            pixelOf(GetSysColor(COLOR_BTNFACE)));
  // Rows are as high as the dialog font's lines and two pixels more.
  HDC dc = GetDC(list);
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(list, dc);
  EXPECT_EQ(row.bottom - row.top, std::max<int>(metrics.tmHeight + 2, 14));

  auto result = HandheldDriver::compareScreen(std::string(GOLDEN_DIR) + "/calls.png", textAreas);
  EXPECT_TRUE(result.matches) << result.message;
  DestroyWindow(dialog);
}

}  // namespace
}  // namespace hdk::testing
