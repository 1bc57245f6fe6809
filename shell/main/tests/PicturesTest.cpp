// Reference pictures of what a person sees: the PIN screen and the launcher
// with the default skin (another skin's picture is taken where the launcher's
// tests choose it).
#include <gtest/gtest.h>

#include <string>

#include "MainProgramFixture.h"

namespace {

using shelltest::DiskContents;
using shelltest::MainProgramFixture;
using shelltest::waitUntil;

TEST(Pictures, PinScreen) {
  hdk::sim::ModemSettings settings = ChanmuxModem::unlockedSim();
  settings.pinEnabled = true;
  MainProgramFixture handheld(settings);
  handheld.start();
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"SIM PIN") != nullptr; }));
  EXPECT_TRUE(shelltest::screenMatches("pin-screen.png")) << "see " << ACTUAL_DIR;
}

TEST(Pictures, LauncherWithTheGreySkin) {
  DiskContents disk;
  disk.launcher = true;
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), disk);
  handheld.start();
  RECT place{};
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &place) != nullptr; }));
  EXPECT_TRUE(shelltest::screenMatches("launcher-grey.png")) << "see " << ACTUAL_DIR;
}

}  // namespace
