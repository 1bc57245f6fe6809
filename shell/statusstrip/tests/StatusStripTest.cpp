// The status strip in the running main program: its icons in the task bar
// follow the simulated modem (signal, packet-data registration, a new
// message, the jacket's battery, the phone state), and its tap menu starts
// the control panel with the connection applet.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MainProgramFixture.h"
#include "NamedObjects.h"
#include "SharedWindows.h"
#include "StatusStripMenu.h"
#include "StripPlace.h"
#include "hdk/CePath.h"
#include "hdk/Device.h"
#include "hdk/HandheldSettings.h"
#include "modem/Modem.h"
#include "win32/registry.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using striptest::stripPlace;

// The strip's background where the colour setting is missing: red 0,
// green 0x20, blue 0x9C.
constexpr uint32_t kBackground = 0x00209C;
constexpr int kIconTop = 5;

// An icon as the strip draws it over its background: 16 x 16 pixels
// 0x00RRGGBB, read from the icon file the build drew (one 24-bit picture
// and its mask).
std::array<uint32_t, 256> iconPixels(int id) {
  std::array<uint32_t, 256> pixels{};
  std::ifstream in(std::string(STRIP_ICON_DIR) + "/" + std::to_string(id) + ".ico", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr size_t kColour = 6 + 16 + 40, kMask = kColour + 16 * 16 * 3;
  if (bytes.size() < kMask + 16 * 4) return pixels;
  for (int y = 0; y < 16; ++y) {
    const int row = 15 - y;  // stored bottom-up
    for (int x = 0; x < 16; ++x) {
      const uint8_t* p = &bytes[kColour + static_cast<size_t>(row * 48 + x * 3)];
      const bool transparent = bytes[kMask + static_cast<size_t>(row * 4 + x / 8)] & (0x80 >> (x % 8));
      pixels[static_cast<size_t>(y * 16 + x)] = transparent ? kBackground : (p[2] << 16) | (p[1] << 8) | p[0];
    }
  }
  return pixels;
}

class StatusStrip : public ::testing::Test {
 protected:
  // The modules the strip's menu opens are the library's test modules.
  StatusStrip() : handheld_(ChanmuxModem::unlockedSim(), withModuleStandIns()) {}

  static shelltest::DiskContents withModuleStandIns() {
    shelltest::DiskContents disk;
    disk.modules = {"Launcher.hdm", "Statusstrip.hdm", "PhoneBook.hdm", "Voice.hdm", "Sms.hdm"};
    return disk;
  }

  void startReady() {
    handheld_.start();
    ASSERT_TRUE(handheld_.logShows("module: Launcher.hdm openLauncher")) << handheld_.log();
    ASSERT_TRUE(shelltest::statusStripPlace(strip_));
  }

  // Whether the screen shows the icon at the set's place within the strip,
  // compared where no neighbouring icon overlaps it (they are 16 pixels
  // wide at 0, 14, 26 and 42).
  bool shows(int x, int id) {
    const auto expected = iconPixels(id);
    const std::vector<uint32_t> screen = shelltest::screenPixels();
    if (screen.size() != 240u * 320u) return false;
    auto shared = [x](int column) {
      for (int other : {0, 14, 26, 42}) {
        if (other != x && column >= other && column < other + 16) return true;
      }
      return false;
    };
    for (int y = 0; y < 16; ++y) {
      for (int dx = 0; dx < 16; ++dx) {
        if (shared(x + dx)) continue;
        const uint32_t seen = screen[static_cast<size_t>((strip_.top + kIconTop + y) * 240 + strip_.left + x + dx)];
        if (seen != expected[static_cast<size_t>(y * 16 + dx)]) return false;
      }
    }
    return true;
  }
  bool comesToShow(int x, int id) { return waitUntil([&] { return shows(x, id); }); }

  template <typename Action>
  void modem(Action action) {
    handheld_.modem()->withModem([&](hdk::sim::Modem& m) { action(m); });
  }

  MainProgramFixture handheld_;
  RECT strip_{};
};

constexpr int kSignal = 0, kHandheldBattery = 14, kJacketBattery = 26, kPhoneState = 42;

TEST_F(StatusStrip, TheIconsFollowTheModem) {
  startReady();
  // In the task bar, 58 pixels wide, 101 from its right edge.
  EXPECT_EQ(strip_.right - strip_.left, 58);
  EXPECT_EQ(strip_.right, 240 - 101);
  // Ready, registered for packet data, full signal, both batteries high.
  EXPECT_TRUE(comesToShow(kPhoneState, 1147));
  EXPECT_TRUE(comesToShow(kSignal, 1182));
  EXPECT_TRUE(comesToShow(kHandheldBattery, 1156));
  EXPECT_TRUE(comesToShow(kJacketBattery, 1145));

  // A weaker signal (the library smooths a drop to 12: four bars).
  modem([](hdk::sim::Modem& m) { m.setSignal(5, 0); });
  EXPECT_TRUE(comesToShow(kSignal, 1185));
  // Packet data lost: the plain four bars.
  modem([](hdk::sim::Modem& m) { m.core().setPacketRegistration(0); });
  EXPECT_TRUE(comesToShow(kSignal, 1142));
  // A new message: the unread mark.
  modem([](hdk::sim::Modem& m) { m.deliverMessage("+4912345", "Hello"); });
  EXPECT_TRUE(comesToShow(kSignal, 1180));

  // The jacket's battery at half, then on the charger: the animation runs
  // through its frames.
  modem([](hdk::sim::Modem& m) { m.setBattery(50, 0); });
  EXPECT_TRUE(comesToShow(kJacketBattery, 1152));
  modem([](hdk::sim::Modem& m) { m.setBattery(50, 1); });
  EXPECT_TRUE(comesToShow(kJacketBattery, 1151));
  EXPECT_TRUE(comesToShow(kJacketBattery, 1145));
}

// A handheld that is already low when the strip starts blinks its battery.
TEST_F(StatusStrip, AHandheldLowAtTheStartBlinks) {
  ASSERT_TRUE(hdk::settings::setDword(hdk::settings::kBatteryLifePercent, 8));
  startReady();
  EXPECT_TRUE(comesToShow(kHandheldBattery, 1155));
  EXPECT_TRUE(comesToShow(kHandheldBattery, 1154));
}

TEST_F(StatusStrip, TheTaskBarShowsTheStrip) {
  startReady();
  ASSERT_TRUE(comesToShow(kSignal, 1182));
  EXPECT_TRUE(shelltest::screenMatches("task-bar.png", 0)) << "see " << ACTUAL_DIR;

  // A new colour setting is taken up when the settings change is announced.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Color", 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD green = 0x00008000;  // COLORREF: blue, green, red from the top byte down
  ASSERT_EQ(RegSetValueExW(key, u"8", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&green), sizeof green), ERROR_SUCCESS);
  RegCloseKey(key);
  const size_t corner = static_cast<size_t>((strip_.top + 1) * 240 + strip_.right - 1);
  EXPECT_TRUE(waitUntil([&] { return shelltest::screenPixels()[corner] == kBackground; }));
  ASSERT_TRUE(PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, 242, 0));
  EXPECT_TRUE(waitUntil([&] { return shelltest::screenPixels()[corner] == 0x008000u; }));
}

TEST_F(StatusStrip, TheMenuOpensTheModules) {
  startReady();
  struct Row {
    int row;
    const char* opened;
  };
  for (const Row& r : {Row{0, "module: Launcher.hdm openLauncher"}, Row{1, "module: PhoneBook.hdm openPhoneBook"},
                       Row{2, "module: Voice.hdm openPhone"}, Row{3, "module: Sms.hdm openSms"}}) {
    const int before = handheld_.logCount(r.opened);
    ASSERT_TRUE(shelltest::chooseFromStatusStripMenu(r.row)) << r.opened;
    EXPECT_TRUE(handheld_.logShows(r.opened, before + 1)) << handheld_.log();
    ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"PopupMenu", u"") == nullptr; }));
  }
}

TEST_F(StatusStrip, TheMenuStartsTheControlPanelWithTheConnectionApplet) {
  const std::filesystem::path windows = hdk::objectStoreRoot() / "Windows";
  std::filesystem::create_directories(windows);
  std::filesystem::copy_file(CTLPNL_PATH, windows / "ctlpnl.exe");
  std::filesystem::copy_file(LINKPANEL_PATH, windows / "Linkpanel.cpl");
  startReady();

  ASSERT_TRUE(MainProgramFixture::tapAt((strip_.left + strip_.right) / 2, (strip_.top + strip_.bottom) / 2));
  RECT menu{};
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"PopupMenu", u"", &menu) != nullptr; }));
  // Centred on the tap, below the strip.
  EXPECT_EQ(menu.top, strip_.bottom);
  EXPECT_NEAR((menu.left + menu.right) / 2, (strip_.left + strip_.right) / 2, 1);
  // The last item, below the separator.
  ASSERT_TRUE(MainProgramFixture::tapAt((menu.left + menu.right) / 2, menu.bottom - 6));
  EXPECT_TRUE(waitUntil([] { return FindWindowW(nullptr, u"GPRS/GSM") != nullptr; })) << handheld_.log();
  EXPECT_TRUE(CloseRunningSoftware(CLOSE_APPLET));
}

}  // namespace
