/*
 * Tests the information screen on a simulated handheld of 240 by 320 pixels, with a task bar and a
 * main window beneath it. The modal tests work through a responder that is called while
 * ShowAboutDialog runs; the picture test creates the dialog modeless and pumps messages itself.
 * Drawn texts are read from hdk::DrawLog, which is cleared and enabled just before a forced
 * repaint so that it holds that repaint's texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Aboutbox.h"
#include "CAboutDialog.h"
#include "HandheldDriver.h"
#include "TempDevice.h"
#include "afx/afxwin.h"
#include "hdk/DrawLog.h"
#include "hdk/ModalResponders.h"
#include "hdk/Shell.h"

namespace {

using hdk::testing::HandheldDriver;

class AboutScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hdk::shell::createTaskBar();
    // Starts at 26, below the task bar, and its height of 294 reaches the screen's bottom edge at
    // 320.
    ASSERT_TRUE(main_.CreateEx(0, nullptr, u"Main", WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr, nullptr));
    HandheldDriver::pump();
  }
  void TearDown() override {
    // The responders capture locals of the test by reference, so none may stay installed once the
    // test body has returned.
    hdk::setModalDialogResponder(nullptr);
    main_.DestroyWindow();
    HandheldDriver::pump();
    AfxDeleteTempMap();
  }
  // Declared before main_, so it is constructed first and destroyed after it.
  hdk::testing::TempDevice device_{hdk::testing::ClockMode::Manual};
  CWnd main_;
};

TEST_F(AboutScreenTest, VersionInfoGivesCommentsFirstThenTheProductVersion) {
  CString comments, version;
  GetVersionInfo(comments, version);
  // The two expected texts differ, so swapped output parameters would fail here.
  EXPECT_EQ(comments, CString(u"Test build"));
  EXPECT_EQ(version, CString(u"9.8.7.6"));
}

// No GSM library texts and no language file on this handheld: the fixed
// product text and the library's own English resources.
TEST_F(AboutScreenTest, WithoutTheGsmLibrarysTextsTheFixedProductTextIsShown) {
  EXPECT_EQ(ReadGsmProductText(), CString(u"Halcyon Deck\nfor\nGSM/GPRS Networks."));
}

TEST_F(AboutScreenTest, TheScreenCoversEverythingPutsThePanelDownAndATapClosesIt) {
  hdk::shell::setSipUp(true);
  HandheldDriver::pump();
  // Recorded while the dialog stands, because OnDestroy has restored the bar and the panel by the
  // time ShowAboutDialog returns.
  bool taskBarHidden = false, sipDown = false;
  CRect frame;
  std::vector<RECT> textAreas;
  std::vector<std::u16string> texts;
  // Counts the responder's calls: the one that sees 1 does the checks and taps, and later ones
  // return at once, so there is a single tap.
  int turns = 0;
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    // The first turn comes before the dialog is shown.
    if (turns++ != 1) return;
    EXPECT_EQ(request.templateId, 129u);
    EXPECT_TRUE(::IsWindowVisible(request.dialog));
    taskBarHidden = !hdk::shell::taskBarShown();
    sipDown = !hdk::shell::sipUp();
    ::GetWindowRect(request.dialog, &frame);
    hdk::DrawLog::clear();
    hdk::DrawLog::enable(true);
    ::InvalidateRect(request.dialog, nullptr, TRUE);
    // Invalidating only marks the window; the painting happens in this pump, so the log must stay
    // enabled until it is done.
    HandheldDriver::pump();
    hdk::DrawLog::enable(false);
    for (const auto& t : hdk::DrawLog::texts()) {
      texts.push_back(t.text);
      textAreas.push_back(RECT{t.bounds.left - 2, t.bounds.top - 2, t.bounds.right + 2, t.bounds.bottom + 2});
    }
    HandheldDriver::tap(120, 160);
  });
  EXPECT_EQ(ShowAboutDialog(main_.m_hWnd), IDOK);
  EXPECT_TRUE(taskBarHidden);
  EXPECT_TRUE(sipDown);
  EXPECT_EQ(frame, CRect(0, 0, 240, 320));
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"Test build"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"9.8.7.6"), texts.end());
  EXPECT_TRUE(hdk::shell::taskBarShown()) << "shown again when the screen closes";
  EXPECT_TRUE(hdk::shell::sipUp()) << "the panel comes back up";
}

// The screen as a person sees it, made modeless here so the whole screen
// can be taken while it stands.
TEST_F(AboutScreenTest, TheScreenLooksAsItsReferencePicture) {
  CAboutDialog dialog(&main_);
  ASSERT_TRUE(dialog.Create(IDD_ABOUT, &main_));
  dialog.ShowWindow(SW_SHOW);
  HandheldDriver::pump();
  hdk::DrawLog::clear();
  hdk::DrawLog::enable(true);
  dialog.Invalidate(TRUE);
  ::InvalidateRect(::GetDlgItem(dialog.m_hWnd, IDC_ABOUT_PICTURE), nullptr, TRUE);
  HandheldDriver::pump();
  hdk::DrawLog::enable(false);
  std::vector<RECT> textAreas;
  for (const auto& t : hdk::DrawLog::texts()) {
    textAreas.push_back(RECT{t.bounds.left - 2, t.bounds.top - 2, t.bounds.right + 2, t.bounds.bottom + 2});
  }
  auto picture = HandheldDriver::compareScreen(std::string(GOLDEN_DIR) + "/about.png", textAreas);
  EXPECT_TRUE(picture.matches) << picture.message;

  // The product text stands inside the picture's white panel, as far from
  // its right edge as from its left: the line "GSM/GPRS Networks." in the
  // wider stand-in face ran up to the panel's edge.
  const std::vector<uint32_t> screen = HandheldDriver::screen();
  ASSERT_EQ(screen.size(), 240u * 320u);
  // The mask drops the top byte and the rest is compared as one number: 0xFFFFFF passes, while the
  // dialog's red background fails in either byte order.
  auto white = [&](int x, int y) { return (screen[static_cast<size_t>(y * 240 + x)] & 0xFFFFFF) > 0xF0F0F0; };
  bool found = false;
  for (const auto& t : hdk::DrawLog::texts()) {
    if (t.text.find(u"GSM/GPRS Networks.") == std::u16string::npos) continue;
    found = true;
    // The row scanned lies just under the text, so its letters are not taken for the panel's edge.
    const int below = t.bounds.bottom + 2;
    int panelLeft = 0, panelRight = 239;
    while (panelLeft < 240 && !white(panelLeft, below)) ++panelLeft;
    while (panelRight > 0 && !white(panelRight, below)) --panelRight;
    // With no white pixel in the row, panelLeft runs to 240 and this stops the test.
    ASSERT_LT(panelLeft, t.bounds.left) << "no panel under the text";
    // The right bound is exclusive, so the last text column is one less. With a panel of 20 to 219
    // and text from 28, the left margin is 8 and that column may be 211 at most.
    EXPECT_LE(t.bounds.right - 1, panelRight - (t.bounds.left - panelLeft))
        << "text " << t.bounds.left << ".." << t.bounds.right << " in the panel " << panelLeft << ".." << panelRight;
  }
  // Without this, a product line that was never drawn would skip the checks above and pass.
  EXPECT_TRUE(found);
  dialog.DestroyWindow();
}

TEST_F(AboutScreenTest, WithThePanelDownItStaysDownAndLosingActivationCloses) {
  hdk::shell::setSipUp(false);
  CWnd other;
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest&) {
    // The responder can be called more than once, but the second window is created just once.
    if (!other.m_hWnd) {
      ASSERT_TRUE(other.CreateEx(0, nullptr, u"Other", WS_POPUP | WS_VISIBLE, 0, 26, 100, 100, nullptr, nullptr));
      other.SetForegroundWindow();
      HandheldDriver::pump();
    }
  });
  EXPECT_EQ(ShowAboutDialog(main_.m_hWnd), IDOK);
  // The panel was down when the screen opened, so OnDestroy must not raise it.
  EXPECT_FALSE(hdk::shell::sipUp());
  other.DestroyWindow();
}

}  // namespace
