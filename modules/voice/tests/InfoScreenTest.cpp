// Tools, Info: the product's information screen over the whole screen from
// every view of the phone that has a Tools menu, gone at a tap with the phone
// back in front.
#include <gtest/gtest.h>

#include "PhoneTestSupport.h"
#include "StatusStripMenu.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using namespace voicetest;

// Whether the screen shows the status strip in the title bar: its phone-state
// icon, right of where a title's words reach, drawn over the bar's colour.
bool StripShown() {
  RECT strip{};
  if (!shelltest::statusStripPlace(strip)) return false;
  const COLORREF bar = GetSysColor(COLOR_ACTIVECAPTION);
  const uint32_t barPixel = (GetRValue(bar) << 16) | (GetGValue(bar) << 8) | GetBValue(bar);
  const std::vector<uint32_t> screen = shelltest::screenPixels();
  if (screen.size() != 240u * 320u) return false;
  for (int y = strip.top + 5; y < strip.top + 21; ++y) {
    for (int x = strip.left + 42; x < strip.left + 58; ++x) {
      if (screen[static_cast<size_t>(y * 240 + x)] != barPixel) return true;
    }
  }
  return false;
}

// The information screen shown over the whole screen, title bar included,
// then tapped away; true when the phone window is in front again under the
// title bar with the status strip in it.
::testing::AssertionResult InfoShownAndTappedAway(HWND phone) {
  RECT screen{};
  if (!waitUntil([&] { return MainProgramFixture::findWindow(u"Dialog", u"Information", &screen, WS_VISIBLE); })) {
    return ::testing::AssertionFailure() << "no information screen";
  }
  if (screen.left != 0 || screen.top != 0 || screen.right != 240 || screen.bottom != 320) {
    return ::testing::AssertionFailure() << "the screen covers " << screen.left << "," << screen.top << " to "
                                         << screen.right << "," << screen.bottom;
  }
  if (!MainProgramFixture::tapAt(120, 200)) return ::testing::AssertionFailure() << "no tap";
  if (!waitUntil([] { return !MainProgramFixture::findWindow(u"Dialog", u"Information"); })) {
    return ::testing::AssertionFailure() << "the screen stayed";
  }
  if (!waitUntil([&] { return GetForegroundWindow() == phone; })) {
    return ::testing::AssertionFailure() << "the phone window is not in front";
  }
  // The title bar it hid is back with the status strip.
  if (!waitUntil(StripShown)) return ::testing::AssertionFailure() << "no status strip in the title bar";
  return ::testing::AssertionSuccess();
}

// The status strip's menu, the way to the phone book from any window, opens it.
::testing::AssertionResult StripOpensThePhoneBook(MainProgramFixture& handheld) {
  const int before = handheld.logCount("module: PhoneBook.hdm openPhoneBook");
  if (!shelltest::chooseFromStatusStripMenu(1)) return ::testing::AssertionFailure() << "no status strip menu";
  if (!handheld.logShows("module: PhoneBook.hdm openPhoneBook", before + 1)) {
    return ::testing::AssertionFailure() << "the phone book did not open";
  }
  return ::testing::AssertionSuccess();
}

TEST(InfoScreen, OpensFromTheSimpleAndAdvancedViewsAndTheCallHistory) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenSimplePhone(handheld)) << handheld.log();
  HWND phone = PhoneWindowOf(SimpleView());

  // Info is the last of the six items of the phone views' Tools menu.
  ASSERT_TRUE(ChooseFromTools(5));
  EXPECT_TRUE(InfoShownAndTappedAway(phone)) << handheld.log();
  ASSERT_NE(SimpleView(), nullptr);

  ASSERT_TRUE(ShowAdvancedView());
  ASSERT_TRUE(ChooseFromTools(5));
  EXPECT_TRUE(InfoShownAndTappedAway(phone)) << handheld.log();
  EXPECT_TRUE(PhoneInFront());

  // The call history's Tools menu: Voice Settings, Network Settings, SIM
  // PhoneBook, Info.
  ASSERT_TRUE(ChooseFromTools(2));
  ASSERT_TRUE(waitUntil(
      [] { return MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_VISIBLE | WS_CHILD | LVS_REPORT); }));
  ASSERT_TRUE(MainProgramFixture::tapMenuBar(12) && tapPopupItem(3, 4));
  EXPECT_TRUE(InfoShownAndTappedAway(phone)) << handheld.log();
  // Still the history, which the caption's OK leaves for the phone view.
  ASSERT_TRUE(tapTitleOk());
  EXPECT_TRUE(PhoneInFront());
  EXPECT_TRUE(StripOpensThePhoneBook(handheld)) << handheld.log();
}

}  // namespace
