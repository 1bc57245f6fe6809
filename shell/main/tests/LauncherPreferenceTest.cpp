// The launcher's skin path in preference block 0, as a damaged file may
// hold it: a path without its terminating zero is not read past the block,
// and the launcher shows the default skin instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainProgramFixture.h"
#include "Preferences.h"
#include "StoredPreferences.h"

namespace {

using shelltest::DiskContents;
using shelltest::MainProgramFixture;
using shelltest::waitUntil;

// Light grey at the top of the Grey skin, light blue at the top of Blue.
constexpr uint32_t kGreyTop = 0xD6D6D6, kBlueTop = 0x5680D6;

uint32_t launcherTop() {
  RECT place{};
  if (!MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &place)) return 0;
  const std::vector<uint32_t> screen = shelltest::screenPixels();
  return screen.empty() ? 0 : screen[static_cast<size_t>((place.top + 2) * 240 + 120)];
}

TEST(LauncherPreference, TheStoredSkinComesBackButAPathWithoutItsEndGivesTheDefault) {
  const std::u16string blue = u"\\Velmor Disk\\Launcher Skins\\Blue.lsk";
  struct Case {
    const char* what;
    bool terminated;
    uint32_t top;
  } cases[] = {{"terminated", true, kBlueTop}, {"without its zero", false, kGreyTop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiskContents disk;
    disk.launcher = true;
    MainProgramFixture handheld(ChanmuxModem::unlockedSim(), disk);
    const size_t units = blue.size() + (c.terminated ? 1 : 0);
    ASSERT_TRUE(shelltest::writeLibraryPreferences([&] {
      return GSM::Preferences::setPreferences(GSM::cLauncher, blue.c_str(), static_cast<DWORD>(units * 2)).isOk();
    }));
    handheld.start();
    ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar") != nullptr; }))
        << handheld.log();
    EXPECT_TRUE(waitUntil([&] { return launcherTop() == c.top; })) << std::hex << launcherTop();
  }
}

}  // namespace
