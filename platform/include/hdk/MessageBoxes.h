// Who answers a message box. Nothing is drawn yet, so a box is answered by the
// process's responder: a test installs a scripted one (an unexpected box then
// fails the test with its text); a program run by a person has none, and the
// box is written to the handheld's log and answered with its default button.
// With HDK_MESSAGEBOX=fail in the environment, a box without a responder ends
// the process with its text instead (for programs a test starts).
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
};

using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;

// Installs the process's responder (empty: none) and returns the previous one.
MessageBoxResponder setMessageBoxResponder(MessageBoxResponder responder);

// The button a box of this type answers with when nobody chooses: the default
// button its MB_DEFBUTTON flag names among its buttons.
int defaultMessageBoxButton(UINT type);

}  // namespace hdk
