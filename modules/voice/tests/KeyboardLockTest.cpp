// The simple view's keyboard lock: Lock on the menu bar, a key tapped while
// locked shows the notice with its Unlock button, and Unlock gives the keys
// back.
#include <gtest/gtest.h>

#include "PhoneTestSupport.h"
#include "modem/Modem.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using namespace voicetest;

bool LockedNoticeShown() {
  return MainProgramFixture::findWindow(u"Static", u"Keyboard is locked.", nullptr, WS_VISIBLE) != nullptr;
}

TEST(KeyboardLock, ALockedKeyboardTakesNoKeyUntilUnlocked) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenSimplePhone(handheld)) << handheld.log();
  // Lock stands after Tools on the menu bar.
  ASSERT_TRUE(MainProgramFixture::tapMenuBar(62));
  ASSERT_TRUE(TapSkinKey(u'5'));
  ASSERT_TRUE(waitUntil(LockedNoticeShown)) << handheld.log();
  HWND unlock = MainProgramFixture::findWindow(u"Button", u"Unlock", nullptr, WS_VISIBLE);
  ASSERT_NE(unlock, nullptr);
  ASSERT_TRUE(MainProgramFixture::tap(unlock));
  ASSERT_TRUE(waitUntil([] { return !LockedNoticeShown(); }));

  // The 5 tapped while locked was not taken: the number is dialled as typed.
  ASSERT_TRUE(TapSkinKeys(u"5551234S"));
  EXPECT_TRUE(ModemHasCall(handheld, "5551234", -1)) << handheld.log();
}

}  // namespace
