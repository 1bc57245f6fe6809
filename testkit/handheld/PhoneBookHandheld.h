// A handheld for the phone-book module's end-to-end tests: the main program
// with the built module, the compose stand-in loaded from its command line,
// contacts saved into the handheld's contact store as the desktop's
// synchronisation would, and the stand-in's requests posted to it.
#pragma once

#include <string>
#include <vector>

#include "ComposeStandInCodes.h"
#include "MainProgramFixture.h"
#include "ScreenTaps.h"

namespace pbtest {

struct Contact {
  const char16_t* last = nullptr;
  const char16_t* first = nullptr;
  const char16_t* mobile = nullptr;
  const char16_t* work = nullptr;
  const char16_t* categories = nullptr;
};

class PhoneBookHandheld {
 public:
  // `language`: a translated language's folder ("de") and its locale as the
  // handheld's language; English when empty.
  explicit PhoneBookHandheld(hdk::sim::ModemSettings settings = ChanmuxModem::unlockedSim(),
                             std::vector<std::string> standIns = {"Launcher.hdm", "Statusstrip.hdm", "Voice.hdm",
                                                                  "Sms.hdm"},
                             const std::string& language = {}, DWORD lcid = 0);
  ~PhoneBookHandheld();

  bool save(const Contact& contact);
  // Starts the main program with the compose stand-in; true once it is ready.
  bool start();
  bool post(UINT request, WPARAM parameter = 0);
  // A shown window of the main program, waited for.
  HWND window(const std::u16string& className, const std::u16string& title, RECT* place = nullptr);
  bool gone(const std::u16string& className, const std::u16string& title);
  // Every shown window of a class and title with its place on the screen,
  // top to bottom.
  static std::vector<RECT> places(const std::u16string& className, const std::u16string& title);
  // The windows of a class, for a failure's message.
  static std::string describe(const std::u16string& className);
  // Waits until a control of the window (or sheet page) in front shows the
  // text (a combo box: its chosen item's index).
  bool controlShows(int id, const std::string& text);
  // Whether a shown window of that class and title takes input.
  static bool enabled(const std::u16string& className, const std::u16string& title);
  // Moves the choice of the combo box at `place` by `steps` items (down
  // when positive; from no choice the first step chooses the first item).
  static bool stepCombo(const RECT& place, int steps);
  // Taps item `item` of the list box at `place`, `rowHeight` pixels a row.
  static bool tapListItem(const RECT& place, int item, int rowHeight);
  // Taps the middle of a window found by class and title.
  bool tap(const std::u16string& className, const std::u16string& title);
  bool tapCommand(int command);
  // Waits until the library is in a state of the stand-in's kReportState.
  bool reached(WPARAM state);
  // Waits until the library knows the operator as the serving one.
  bool servingOperatorIs(const std::string& code);
  // The calls the simulated network has, as "number" texts.
  std::vector<std::string> dialledNumbers();

  shelltest::MainProgramFixture handheld;
  std::string log() const { return handheld.log(); }
  bool logShows(const std::string& line, int count = 1) const { return handheld.logShows(line, count); }

 private:
  HWND driver_ = nullptr;
  void* app_ = nullptr;
  void* items_ = nullptr;
};

}  // namespace pbtest
