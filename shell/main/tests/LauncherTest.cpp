// The launcher module in the running main program: a tap on a skin button
// opens its module, and the skin chosen in the selection dialog comes back
// after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainProgramFixture.h"
#include "ScreenTaps.h"
#include "NamedObjects.h"
#include "hdk/Input.h"
#include "hdk/TitleBar.h"
#include "hdk/WindowList.h"
#include "win32/files.h"
#include "win32/input.h"
#include "win32/sound.h"

namespace {

using shelltest::DiskContents;
using shelltest::MainProgramFixture;
using shelltest::waitUntil;

DiskContents withLauncher() {
  DiskContents disk;
  disk.launcher = true;
  disk.modules = {"Launcher.hdm", "Statusstrip.hdm", "Voice.hdm"};
  return disk;
}

// The launcher's window, waited for; its place on the screen.
bool launcherShown(RECT& place) {
  return waitUntil([&] { return MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &place) != nullptr; });
}

// The skins' files in the order the selection dialog lists them.
std::vector<std::u16string> skinFiles() {
  std::vector<std::u16string> files;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(u"\\Velmor Disk\\Launcher Skins\\*.lsk", &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do files.push_back(found.cFileName);
  while (FindNextFileW(search, &found));
  FindClose(search);
  return files;
}

int indexOf(const std::vector<std::u16string>& files, const std::u16string& name) {
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i] == name) return static_cast<int>(i);
  }
  return -1;
}

uint32_t pixelAt(const std::vector<uint32_t>& screen, int x, int y) {
  return screen.empty() ? 0 : screen[static_cast<size_t>(y * 240 + x)];
}

// The launcher's title in the title bar ends before the status strip: none
// of it shows between or beside the strip's icons. (The icons follow the
// simulated network on their own time and are left out of the picture.)
TEST(Launcher, ItsTitleEndsBeforeTheStatusStrip) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), withLauncher());
  handheld.start();
  RECT place{};
  ASSERT_TRUE(launcherShown(place)) << handheld.log();
  hdk::TaskBarChildren bar;
  ASSERT_TRUE(waitUntil([&] { return !(bar = hdk::taskBarChildren()).children.empty(); }));
  EXPECT_TRUE(shelltest::screenMatches(GOLDEN_DIR, "launcher-title.png", bar.children, 0)) << "see " << ACTUAL_DIR;
}

// The skin's Help button opens the help at the launcher's topic; so does the
// help key on the skin selection.
TEST(Launcher, TheHelpButtonAndTheSkinSelectionOpenTheLaunchersTopic) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), withLauncher());
  handheld.start();
  RECT place{};
  ASSERT_TRUE(launcherShown(place)) << handheld.log();
  const std::string shown = "Help: shows Main_Contents of \\Velmor Disk\\en\\Help\\hdx.htm";
  // The help's ok is tapped once the help is in front: before, the title
  // bar's ok is the window's behind it.
  HWND help = nullptr;
  ASSERT_TRUE(MainProgramFixture::tapAt(place.left + 178, place.top + 171));
  ASSERT_TRUE(handheld.logShows(shown)) << handheld.log();
  ASSERT_TRUE(waitUntil([&] { return (help = MainProgramFixture::findWindow(u"HelpViewer", u"Halcyon Deck Help")); }));
  ASSERT_TRUE(shelltest::tapTitleOk(help));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"HelpViewer", u"Halcyon Deck Help") == nullptr; }));

  ASSERT_TRUE(MainProgramFixture::tapAt(place.left + 62, place.top + 171));
  HWND selection = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (selection = MainProgramFixture::findWindow(u"Dialog", u"Skin Selection")); }));
  ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == selection; }));
  ASSERT_TRUE(hdk::input::key(VK_HELP, true));
  ASSERT_TRUE(hdk::input::key(VK_HELP, false));
  EXPECT_TRUE(handheld.logShows(shown, 2)) << handheld.log();
  ASSERT_TRUE(waitUntil([&] { return (help = MainProgramFixture::findWindow(u"HelpViewer", u"Halcyon Deck Help")); }));
  ASSERT_TRUE(shelltest::tapTitleOk(help));
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"HelpViewer", u"Halcyon Deck Help") == nullptr; }));
}

TEST(Launcher, ATapOnThePhoneButtonOpensTheVoiceModule) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), withLauncher());
  handheld.start();
  RECT place{};
  ASSERT_TRUE(launcherShown(place)) << handheld.log();
  // The Grey skin's phone button: 100 x 62 at (12, 64) of the window. The
  // button acts once the library reports the voice service, which a loaded
  // handheld may do after the launcher shows: tapped until it opens.
  ASSERT_TRUE(waitUntil([&] {
    MainProgramFixture::tapAt(place.left + 62, place.top + 95);
    return handheld.logShows("module: Voice.hdm openPhone", 1, std::chrono::seconds(15));
  })) << handheld.log();
  const int opened = handheld.logCount("module: Voice.hdm openPhone");
  // A tap outside every button opens nothing.
  ASSERT_TRUE(MainProgramFixture::tapAt(place.left + 120, place.top + 132));
  ASSERT_TRUE(MainProgramFixture::tapAt(place.left + 62, place.top + 95));
  EXPECT_TRUE(handheld.logShows("module: Voice.hdm openPhone", opened + 1)) << handheld.log();
  EXPECT_EQ(handheld.logCount("module: Voice.hdm openPhone"), opened + 1);
}

// With the handheld's sound turned off, the launcher tells so for about
// four seconds in a small notice at its top left corner.
TEST(Launcher, WithTheSoundOffTheLauncherShowsTheVolumeNotice) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), withLauncher());
  ASSERT_EQ(waveOutSetVolume(nullptr, 0), MMSYSERR_NOERROR);
  handheld.start();
  RECT place{};
  ASSERT_TRUE(launcherShown(place)) << handheld.log();
  RECT notice{};
  ASSERT_TRUE(waitUntil([&] {
    return MainProgramFixture::findWindow(u"Static", u"The sound is turned off.", &notice) != nullptr;
  })) << handheld.log();
  EXPECT_LT(notice.left, 20);
  EXPECT_LT(notice.top, 20);
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"The sound is turned off.") == nullptr; }));
}

// The notice goes at once when the person taps elsewhere, long before its
// time (the program's clock runs at a tenth here), and comes again each
// time the launcher is brought up.
TEST(Launcher, TheVolumeNoticeGoesOnATapElsewhereAndComesBackWithTheLauncher) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), withLauncher());
  ASSERT_EQ(waveOutSetVolume(nullptr, 0), MMSYSERR_NOERROR);
  handheld.start({}, "0.1");
  RECT place{};
  ASSERT_TRUE(launcherShown(place)) << handheld.log();
  auto noticeShown = [] { return MainProgramFixture::findWindow(u"Static", u"The sound is turned off.") != nullptr; };
  for (int time = 1; time <= 2; ++time) {
    ASSERT_TRUE(waitUntil(noticeShown)) << time << handheld.log();
    // A tap on the launcher outside every button.
    ASSERT_TRUE(MainProgramFixture::tapAt(place.left + 120, place.top + 132));
    EXPECT_TRUE(waitUntil([&] { return !noticeShown(); }, std::chrono::seconds(15))) << time;
    if (time == 2) break;
    // The program's icon tapped again brings the launcher up once the phone
    // runs: until then it brings forward the start-up screen, which stays
    // behind the launcher while the device gets ready (long, on this clock).
    ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"HalcyonDeckPhoneState", u"HDX") == nullptr; }));
    handheld.start();
  }
}

TEST(Launcher, TheSkinChosenInTheDialogComesBackAfterARestart) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), withLauncher());
  auto* first = handheld.start();
  RECT place{};
  ASSERT_TRUE(launcherShown(place)) << handheld.log();
  // The default skin is Grey: light grey at the top of the window, once it
  // is painted.
  EXPECT_TRUE(waitUntil([&] { return pixelAt(shelltest::screenPixels(), 120, place.top + 2) == 0xD6D6D6u; }))
      << std::hex << pixelAt(shelltest::screenPixels(), 120, place.top + 2);

  // The skins button opens the selection with the current skin marked.
  ASSERT_TRUE(MainProgramFixture::tapAt(place.left + 62, place.top + 171));
  HWND selection = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (selection = MainProgramFixture::findWindow(u"Dialog", u"Skin Selection")); }));
  // Keys go to the window in front.
  ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == selection; }));
  // The header strip over the skins, each with its icon, Grey marked.
  EXPECT_TRUE(shelltest::screenMatches("skin-selection.png")) << "see " << ACTUAL_DIR;
  const std::vector<std::u16string> files = skinFiles();
  const int grey = indexOf(files, u"Grey.lsk"), blue = indexOf(files, u"Blue.lsk");
  ASSERT_EQ(files.size(), 5u);
  ASSERT_GE(grey, 0);
  ASSERT_GE(blue, 0);
  for (int step = grey; step != blue; step += blue > grey ? 1 : -1) {
    const UINT key = blue > grey ? VK_DOWN : VK_UP;
    ASSERT_TRUE(hdk::input::key(key, true));
    ASSERT_TRUE(hdk::input::key(key, false));
  }
  // OK in the title bar.
  ASSERT_TRUE(shelltest::tapTitleOk());
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Skin Selection") == nullptr; }));
  ASSERT_TRUE(waitUntil([&] { return pixelAt(shelltest::screenPixels(), 120, place.top + 2) == 0x5680D6u; }));
  EXPECT_TRUE(shelltest::screenMatches("launcher-blue.png")) << "see " << ACTUAL_DIR;

  ASSERT_EQ(SendMessageW(handheld.mainWindow(), GetCloseSoftwareMessage(), CLOSE_MAIN_PROGRAM, 0), 1);
  ASSERT_TRUE(handheld.wait(first).exited);
  handheld.start();
  ASSERT_TRUE(launcherShown(place)) << handheld.log();
  EXPECT_TRUE(waitUntil([&] { return pixelAt(shelltest::screenPixels(), 120, place.top + 2) == 0x5680D6u; }));
}

}  // namespace
