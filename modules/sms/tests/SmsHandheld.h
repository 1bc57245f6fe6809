// The handheld of the SMS module's end-to-end tests: the built launcher and
// SMS module on the jacket disk (every other module a stand-in), and what a
// person does with them: open the module, tap the menu bar, write a message.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Folders.h"
#include "MainProgramFixture.h"
#include "SharedWindows.h"
#include "SmsScreen.h"
#include "StatusStripMenu.h"
#include "hdk/CePath.h"
#include "modem/Modem.h"
#include "win32/commandbar.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace smstest {

using shelltest::DiskContents;
using shelltest::MainProgramFixture;
using shelltest::waitUntil;

// A network slow to acknowledge, so that each page's progress shows.
inline hdk::sim::ModemSettings SlowNetwork() {
  hdk::sim::ModemSettings settings = ChanmuxModem::unlockedSim();
  // On the modem's clock, which the test's handheld runs slowed down.
  settings.smsSendDelay = hdk::sim::Milliseconds(1000);
  return settings;
}

// The handheld with the built launcher and SMS module; every other module a
// stand-in.
class SmsHandheld : public ::testing::Test {
 public:
  explicit SmsHandheld(hdk::sim::ModemSettings settings = ChanmuxModem::unlockedSim())
      : handheld_(std::move(settings), Disk()) {
    hdk::ResolvedPath disk;
    hdk::resolveCePath(u"\\Velmor Disk\\Sms.hdm", disk);
    std::filesystem::copy_file(std::filesystem::path(HDK_DELIVERABLES) / "Sms.hdm", disk.host);
  }

  static DiskContents Disk() {
    DiskContents disk;
    disk.launcher = true;
    disk.modules = {"Launcher.hdm", "Statusstrip.hdm", "Voice.hdm", "PhoneBook.hdm", "Carrierset.hdm"};
    return disk;
  }

  // Started, with the launcher's Messages button tapped: the SMS main window.
  HWND OpenSms() {
    handheld_.start();
    return TapMessages();
  }

  // The launcher's Messages button tapped: the SMS main window.
  static HWND TapMessages() {
    RECT place{};
    HWND launcher = nullptr;
    if (!waitUntil([&] {
          return (launcher = MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &place)) != nullptr;
        })) {
      return nullptr;
    }
    // A person taps the launcher once it is in front: a launcher asked for
    // again comes forward a moment later, and a tap before that lands on
    // whatever it is about to cover.
    if (!waitUntil([&] { return GetForegroundWindow() == launcher; })) return nullptr;
    HWND main = nullptr;
    // The Messages button: 100 x 62 at (128, 64) of the launcher. The
    // launcher acts once the library reports the service available.
    waitUntil([&] {
      MainProgramFixture::tapAt(place.left + 178, place.top + 95);
      return waitUntil([&] { return (main = MainProgramFixture::findWindow(u"Dialog", u"SMS")) != nullptr; },
                       std::chrono::seconds(5));
    });
    return main;
  }

  // The main window brought in front as a person does from any screen: the
  // status strip's menu, "Open SMS". A compose window, when one is open,
  // comes in front instead.
  static ::testing::AssertionResult OpenSmsFromTheStrip(HWND expected) {
    if (!shelltest::chooseFromStatusStripMenu(3)) return ::testing::AssertionFailure() << "no status strip menu";
    if (!waitUntil([&] { return GetForegroundWindow() == expected; })) {
      return ::testing::AssertionFailure() << "the window in front is not the one expected";
    }
    return ::testing::AssertionSuccess();
  }

  // The new-message notification, waited for and left as a person gets on
  // with the inbox: the main window comes in front over it, and the
  // notification, neither answered nor closed, leaves the message unread.
  static ::testing::AssertionResult BackToTheInbox(HWND main) {
    if (!waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"New SMS") != nullptr; })) {
      return ::testing::AssertionFailure() << "no new-message notification";
    }
    return OpenSmsFromTheStrip(main);
  }

  std::vector<hdk::sim::ShortMessage> Sent() {
    return handheld_.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().messages.sent; });
  }

  MainProgramFixture handheld_;
};

// Where the SMS windows show a date and time of the handheld's clock, on the
// screen: the message list's date column, the date line of the new-message
// notification and of the message view.
inline constexpr RECT kListDates{203, 68, 240, 290};
inline constexpr RECT kNotificationDate{46, 78, 240, 96};
inline constexpr RECT kViewDate{52, 56, 220, 74};

// The screen as the checked-in picture shows it but for a rectangle that
// changes from run to run (a date of the handheld's clock), under the
// picture rule. A picture that differs more is written beside the others for
// a look.
inline bool LooksLike(const char* name, const std::vector<RECT>& masked) {
  const std::string golden = std::string(SMS_GOLDEN_DIR) + "/" + name;
  return waitUntil([&] { return shelltest::screenShows(golden, masked, shelltest::kTaskBarRows); },
                   std::chrono::seconds(30));
}
inline bool LooksLike(const char* name, const RECT& masked) { return LooksLike(name, std::vector<RECT>{masked}); }
// The whole screen below the task bar, nothing left out.
inline bool LooksLike(const char* name) { return LooksLike(name, std::vector<RECT>{}); }

}  // namespace smstest
