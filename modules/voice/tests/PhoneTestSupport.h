// The running main program with the built voice module, and what the voice
// tests look at: the simulated modem's calls and the phone window's
// controls on the handheld's screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "MainProgramFixture.h"
#include "ScreenTaps.h"
#include "modem/CallList.h"

namespace voicetest {

using shelltest::showsText;
using shelltest::tapPopupItem;
using shelltest::tapTitleOk;

shelltest::DiskContents WithVoiceModule();

// The simple view's window class: the class library's with double taps.
inline constexpr char16_t kSimpleViewClass[] = u"Afx:8:0:0:0";

// Starts the main program on the phone and waits for the simple view (the
// first start's view) in front.
// A clock scale below 1 lets the program's short-lived notices stay longer.
bool OpenSimplePhone(shelltest::MainProgramFixture& handheld, const char* clockScale = nullptr);
// The same, then switches to the advanced view and waits for it in front,
// the network registered and the idle screen filled.
bool OpenPhone(shelltest::MainProgramFixture& handheld, const char* clockScale = nullptr);
// From the simple view in front to the advanced view, waited for as above.
bool ShowAdvancedView();
// The simple view shown, waited for, with its place on the screen.
HWND SimpleView(RECT* place = nullptr);
HWND PhoneWindowOf(HWND view);
// Taps keys of the carried skins on the simple view: digits, "*", "#",
// "S" (send) and "E" (hang up); each digit once the display shows the one
// before.
bool TapSkinKeys(const std::u16string& keys);
// One key, with nothing waited for after it (a key the phone refuses).
bool TapSkinKey(char16_t key);

// The modem's calls, in index order.
std::vector<hdk::sim::Call> ModemCalls(shelltest::MainProgramFixture& handheld);
// Waits until the modem holds a call to or from `number` in `stat` (-1: any).
bool ModemHasCall(shelltest::MainProgramFixture& handheld, const std::string& number, int stat);
bool ModemHasNoCall(shelltest::MainProgramFixture& handheld);
// Waits for the modem's outgoing call to `number`, has the far end answer it
// and waits until it is active.
bool RemoteAnswers(shelltest::MainProgramFixture& handheld, const std::string& number);

// The advanced view's bottom toolbar, waited for; its place on the screen.
bool PhoneToolbar(RECT& place);
// The input panel up and the toolbar above it, waited for.
bool InputPanelUp();
// Taps button `index` (0 Call, 1 Hang up; the separators not counted) of
// the bottom toolbar.
bool TapToolbarButton(int index);
// Types `keys` into the advanced view and taps Call: waits until the modem
// dials `dialled`.
bool TypeAndCall(shelltest::MainProgramFixture& handheld, const std::u16string& keys, const std::string& dialled);
// The phone window in front (where keys go), waited for.
bool PhoneInFront();
// The call list shown (some call or a number being typed), waited for.
bool CallListShown();
// The call list holds `rows` rows; with `noneSelected` only calls that
// were never ringing are listed (a number being typed or a ringing call is
// selected when it comes).
bool CallRowsListed(int rows, bool noneSelected = true);
// The advanced view's idle screen shown again (no row listed), waited for.
bool IdleScreenShown();

// The call list's place on the screen, waited for; every row is 30 pixels high.
bool CallListPlace(RECT& place);
inline constexpr int kCallRowHeight = 30;
// Taps row `row` of the call list: on its state icon (which opens the row's
// context menu) or on its text.
bool TapCallRow(int row, bool onIcon);
// Tools on the phone's menu bar, then its item `item` of six (Voice Settings,
// Network Settings, Call History, SIM PhoneBook, the other mode, Info).
bool ChooseFromTools(int item);
// Row `row` of the call list shows a running call's time (drawn only for an
// active or held call, so the phone has seen the call answered), waited for.
bool CallTimeShown(int row);
// Row `row` of the call list shows its state picture in `colour`
// (0x00RRGGBB; the busy notice's is grey, 0x606060), waited for.
bool CallRowPictureIs(int row, uint32_t colour);
// The modem's tones sent during calls.
std::string ModemTones(shelltest::MainProgramFixture& handheld);

}  // namespace voicetest
