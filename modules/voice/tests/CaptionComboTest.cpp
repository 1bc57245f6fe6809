// The idle screen's drop-downs: the caption of one with nothing to offer is
// grey, and one holding the focus while closed shows in the highlight colours.
#include <gtest/gtest.h>

#include "PhoneTestSupport.h"
#include "hdk/Input.h"
#include "modem/Modem.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using namespace voicetest;

// How many pixels of the caption reading `text` have `colour` (0x00RRGGBB).
int CaptionPixels(const std::u16string& text, COLORREF colour) {
  RECT caption{};
  if (!MainProgramFixture::findWindow(u"Static", text, &caption)) return 0;
  const uint32_t wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  const std::vector<uint32_t> screen = shelltest::screenPixels();
  int count = 0;
  for (int y = caption.top; y < caption.bottom; ++y) {
    for (int x = caption.left; x < caption.right; ++x) {
      const size_t at = static_cast<size_t>(y * 240 + x);
      if (at < screen.size() && (screen[at] & 0xFFFFFF) == wanted) ++count;
    }
  }
  return count;
}

TEST(CaptionCombo, AnEmptyBoxIsGreyAndAClosedBoxWithTheFocusIsHighlighted) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  const std::u16string none = u"No missed calls.";
  EXPECT_TRUE(waitUntil([&] { return CaptionPixels(none, GetSysColor(COLOR_GRAYTEXT)) > 20; }));
  EXPECT_EQ(CaptionPixels(none, GetSysColor(COLOR_WINDOWTEXT)), 0);

  // A missed call fills the first box: black on the window colour.
  std::optional<int> index;
  ASSERT_TRUE(waitUntil([&] {
    return (index = handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.incomingCall("+4930555"); }))
        .has_value();
  }));
  ASSERT_TRUE(CallRowsListed(1, false));
  handheld.modem()->withModem([&](hdk::sim::Modem& modem) { modem.remoteHangUp(*index); });
  const std::u16string one = u"1 missed call.";
  ASSERT_TRUE(showsText(one)) << handheld.log();
  ASSERT_TRUE(waitUntil(
      [] { return !MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD | WS_VISIBLE); }));
  EXPECT_TRUE(waitUntil([&] { return CaptionPixels(one, GetSysColor(COLOR_WINDOWTEXT)) > 20; }));
  EXPECT_EQ(CaptionPixels(one, GetSysColor(COLOR_HIGHLIGHT)), 0);

  // Down moves the focus to the box, the one of the two with something to
  // offer: its caption in the highlight colours.
  ASSERT_TRUE(hdk::input::key(VK_DOWN, true) && hdk::input::key(VK_DOWN, false));
  EXPECT_TRUE(waitUntil([&] { return CaptionPixels(one, GetSysColor(COLOR_HIGHLIGHT)) > 100; })) << handheld.log();
  EXPECT_EQ(CaptionPixels(none, GetSysColor(COLOR_HIGHLIGHT)), 0);
}

}  // namespace
