// The installer's progress dialog as a person sees it on the handheld's
// screen, the bar half-way: its texts from the draw log, the rest of its
// picture against a reference a person looked at. To renew the reference,
// run this test with HDK_SCREENSHOT_DIR set, look at the picture the failure
// names and copy it over golden/progress.png.
#include <gtest/gtest.h>

#include "FailureScreenshot.h"
#include "HandheldDriver.h"
#include "TempDevice.h"
#include "hdk/DrawLog.h"
#include "hdk/HandheldScreen.h"
#include "resource.h"
#include "win32/commctrl.h"
#include "win32/dialogs.h"
#include "win32/user.h"

namespace hdk::testing {
namespace {

INT_PTR quietDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

TEST(ProgressDialogPictureTest, InstallingWithTheBarHalfWay) {
  TempDevice device;
  FailureScreenshot screenshot([](const std::string& path) { return HandheldScreen::writePng(path); });
  InitCommonControls();
  hdk::DrawLog::clear();
  hdk::DrawLog::enable(true);
  HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(IDD_INSTALL), nullptr, quietDialog, 0);
  ASSERT_NE(dialog, nullptr);
  HWND bar = GetDlgItem(dialog, IDC_PROGRESS);
  ASSERT_NE(bar, nullptr);
  SendMessageW(bar, PBM_SETRANGE32, 0, 16);
  SendMessageW(bar, PBM_SETPOS, 8, 0);
  HandheldDriver::pump();
  hdk::DrawLog::enable(false);

  RECT frame;
  GetWindowRect(dialog, &frame);
  std::vector<RECT> textAreas;
  bool sawText = false;
  for (const auto& t : hdk::DrawLog::texts()) {
    textAreas.push_back(t.surface == "title bar" ? t.bounds
                                                 : RECT{t.bounds.left + frame.left, t.bounds.top + frame.top,
                                                        t.bounds.right + frame.left, t.bounds.bottom + frame.top});
    sawText = sawText || t.text.find(u"Halcyon Deck Installing...") != std::u16string::npos;
  }
  EXPECT_TRUE(sawText);
  WCHAR caption[16] = {};
  GetWindowTextW(dialog, caption, 16);
  EXPECT_EQ(std::u16string(caption), u"HDX");

  auto result = HandheldDriver::compareScreen(std::string(GOLDEN_DIR) + "/progress.png", textAreas);
  EXPECT_TRUE(result.matches) << result.message;
  DestroyWindow(dialog);
}

}  // namespace
}  // namespace hdk::testing
