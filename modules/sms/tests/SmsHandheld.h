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
#include "hdk/CePath.h"
#include "modem/Modem.h"
#include "win32/commandbar.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace smstest {

using shelltest::DiskContents;
using shelltest::MainProgramFixture;
using shelltest::waitUntil;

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
    RECT place{};
    if (!waitUntil([&] { return MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &place) != nullptr; })) {
      return nullptr;
    }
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

  // A visible child window of `parent` of the class (with the text, and
  // its top above the line, when given), with its screen place.
  static HWND Child(HWND parent, const std::u16string& className, RECT* screen = nullptr,
                    const std::u16string* text = nullptr, int above = 100000) {
    for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
      if (record.className != className || !(record.style & WS_VISIBLE)) continue;
      if ((text && record.title != *text) || record.rect[1] >= above) continue;
      if (reinterpret_cast<HWND>(static_cast<uintptr_t>(record.parent)) != parent) continue;
      if (screen) {
        // A child's place is in its parent's client area; the dialogs here
        // have no frame, so that is the parent's place on the screen.
        RECT outer{};
        for (const auto& [other, parentRecord] : hdk::user::SharedWindows::all()) {
          if (other == record.parent) outer = RECT{parentRecord.rect[0], parentRecord.rect[1], 0, 0};
        }
        *screen = RECT{outer.left + record.rect[0], outer.top + record.rect[1], outer.left + record.rect[2],
                       outer.top + record.rect[3]};
      }
      return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle));
    }
    return nullptr;
  }

  // The new-message notification, waited for and closed as a window is
  // closed without its OK: the message stays unread.
  static bool CloseNotification() {
    HWND notification = nullptr;
    return waitUntil([&] { return (notification = MainProgramFixture::findWindow(u"Dialog", u"New SMS")) != nullptr; }) &&
           PostMessageW(notification, WM_COMMAND, IDCANCEL, 0) &&
           waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"New SMS") == nullptr; });
  }

  static int ItemCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

  // Taps a button of the menu bar at the foot of the screen: the frontmost
  // command bar there (a command bar is a pop-up of its own).
  static bool TapMenuBar(int xOffset) {
    RECT bar{};
    bool found = false;
    uint32_t top = 0;
    for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
      if (record.className != TOOLBARCLASSNAMEW || !(record.style & WS_VISIBLE) || record.rect[1] < 280) continue;
      if (found && record.z < top) continue;
      found = true;
      top = record.z;
      bar = RECT{record.rect[0], record.rect[1], record.rect[2], record.rect[3]};
    }
    return found && MainProgramFixture::tapAt(bar.left + xOffset, (bar.top + bar.bottom) / 2);
  }

  // The library reads the SIM's service centre some seconds after the SIM
  // is ready and keeps it in its preferences file: messages written before
  // would go without a centre.
  static bool SimCentreKnown() {
    hdk::ResolvedPath file;
    hdk::resolveCePath(GetFilePath(FILE_PREFERENCES), file);
    std::u16string centre = u"+15550199";
    const std::string bytes(reinterpret_cast<const char*>(centre.data()), centre.size() * 2);
    return waitUntil([&] {
      std::ifstream in(file.host, std::ios::binary);
      const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      return content.find(bytes) != std::string::npos;
    });
  }

  // New in the main window, the text typed on the empty line between the
  // greeting and the signature, the recipients typed into their field.
  HWND Compose(const std::u16string& text, const std::u16string& recipients) {
    if (!SimCentreKnown() || !TapMenuBar(12)) return nullptr;
    HWND compose = nullptr;
    if (!waitUntil([&] { return (compose = MainProgramFixture::findWindow(u"Dialog", u"New Message")) != nullptr; })) {
      return nullptr;
    }
    RECT field{};
    if (!MainProgramFixture::type(text) ||
        !waitUntil([&] { return Child(compose, u"Edit", &field, nullptr, 20) != nullptr; }) ||
        !MainProgramFixture::tapAt((field.left + field.right) / 2, (field.top + field.bottom) / 2) ||
        !MainProgramFixture::type(recipients)) {
      return nullptr;
    }
    return compose;
  }

  static bool TapSend() {
    HWND send = nullptr;
    return waitUntil([&] {
             send = MainProgramFixture::findWindow(u"Button", u"SEND");
             return send && IsWindowEnabled(send);
           }) &&
           MainProgramFixture::tap(send);
  }

  std::vector<hdk::sim::ShortMessage> Sent() {
    return handheld_.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().messages.sent; });
  }

  MainProgramFixture handheld_;
};

// The screen as the checked-in picture shows it, but for the dates: the
// library dates a message by the handheld's clock. (A picture that differs
// more is written beside the others for a look.)
inline bool LooksLike(const char* name) {
  const std::string golden = std::string(SMS_GOLDEN_DIR) + "/" + name;
  const bool close = waitUntil(
      [&] {
        const int differing = shelltest::pixelsDifferingFrom(golden, 8);
        return differing >= 0 && differing <= 400;
      },
      std::chrono::seconds(20));
  return close || shelltest::screenMatches(SMS_GOLDEN_DIR, name);
}

}  // namespace smstest
