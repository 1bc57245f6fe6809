// Who answers a message box. A box is a modal window on the screen, answered
// as a person answers it: a tap on one of its buttons, Return for its default
// button, Escape for Cancel (else No). A program run by a person has no
// responder; a test installs one, which is asked from inside the box's modal
// loop whenever the box waits for input, and taps the button it chooses
// (hdk::testing::ScriptedMessageBoxes, hdk::testing::tapping). A responder
// that leaves the box up is asked again, a bounded number of times.
//
// With HDK_MESSAGEBOX_FAIL_IN naming the running program (a test program's
// own in-process windows), a box that finds no responder ends the process
// with its text instead of waiting for nobody; the programs a test starts
// have other names, and their boxes wait for the test's taps.
#pragma once

#include <functional>
#include <string>

#include "win32/user.h"

namespace hdk {

struct MessageBoxRequest {
  HWND owner = nullptr;
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
  HWND box = nullptr;  // the box on the screen; its buttons carry the answers' ids
};

using MessageBoxResponder = std::function<void(const MessageBoxRequest&)>;

// Installs the process's responder (empty: none) and returns the previous one.
MessageBoxResponder setMessageBoxResponder(MessageBoxResponder responder);

// The button Return presses on a box of this type: the one its MB_DEFBUTTON
// flag names among its buttons.
int defaultMessageBoxButton(UINT type);
// The button Escape presses: Cancel, else No, else a lone OK; 0 when none.
int escapeMessageBoxButton(UINT type);
// A button's text on the box ("OK", "Cancel", "Yes", "No", ...).
std::u16string messageBoxButtonLabel(int button);

}  // namespace hdk
