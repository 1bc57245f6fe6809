// A handheld whose language is German, with the German language files on the
// jacket disk: the PIN screen, the launcher once the PIN is tapped in, and the
// phone window its Phone button opens show the German texts, each within its
// controls.
#include <gtest/gtest.h>

#include <string>

#include "MainProgramFixture.h"

namespace {

using shelltest::DiskContents;
using shelltest::MainProgramFixture;
using shelltest::waitUntil;

void tapKey(const std::u16string& caption) {
  HWND key = MainProgramFixture::findWindow(u"Button", caption);
  ASSERT_NE(key, nullptr) << "no key " << std::string(caption.begin(), caption.end());
  ASSERT_TRUE(MainProgramFixture::tap(key));
}

TEST(GermanHandheld, ThePinScreenTheLauncherAndThePhoneWindowSpeakGerman) {
  hdk::sim::ModemSettings settings = ChanmuxModem::unlockedSim();
  settings.pinEnabled = true;
  DiskContents disk;
  disk.launcher = true;
  disk.modules = {"Launcher.hdm", "Statusstrip.hdm", "Voice.hdm", "PhoneBook.hdm", "Sms.hdm", "Carrierset.hdm"};
  disk.built = {"Voice.hdm"};
  disk.languageFolder = "de";
  disk.lcid = 1031;
  MainProgramFixture handheld(settings, disk);
  handheld.start();

  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"SIM-PIN") != nullptr; }))
      << handheld.log();
  EXPECT_TRUE(shelltest::screenMatches(LANGUAGE_GOLDEN_DIR, "pin-screen-de.png")) << "see " << ACTUAL_DIR;

  for (const char16_t* key : {u"1", u"2", u"3", u"4", u"OK"}) tapKey(key);
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar") != nullptr; }))
      << handheld.log();
  EXPECT_TRUE(shelltest::screenMatches(LANGUAGE_GOLDEN_DIR, "launcher-de.png")) << "see " << ACTUAL_DIR;

  // The skin's Phone button, in the launcher's top-left quarter.
  ASSERT_TRUE(MainProgramFixture::tapAt(60, 120));
  EXPECT_TRUE(shelltest::screenMatches(LANGUAGE_GOLDEN_DIR, "phone-de.png")) << "see " << ACTUAL_DIR;
}

}  // namespace
