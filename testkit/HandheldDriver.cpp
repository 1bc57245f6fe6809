/*
 * Puts pen, key and character events into the handheld's input, then drains the calling thread's
 * message queue, so a window of this thread has handled one event before the next goes in. The
 * larger gestures are built from the single ones, and their results tell whether the input
 * accepted each event, not what a window did with it. Waiting follows the clock: a manual one is
 * advanced, otherwise the thread sleeps.
 */
#include "HandheldDriver.h"

#include <thread>

#include "hdk/Clock.h"
#include "hdk/Compositor.h"
#include "hdk/HandheldScreen.h"
#include "hdk/Input.h"
#include "hdk/Keyboard.h"
#include "win32/dialogs.h"
#include "win32/errors.h"
#include "win32/prsht.h"

namespace hdk::testing {
namespace {

// The dialog a message is for, as a program's loop with a modeless dialog
// passes it to IsDialogMessageW; null when it is for no dialog.
HWND dialogFor(HWND window) {
  if (!window) return nullptr;
  DWORD lastError = GetLastError();  // the test may still look at it
  HWND top = window;
  while (top && (GetWindowLongW(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  // Sixteen characters hold the longer name compared here, "PropertySheet" (13), with its
  // terminator; if the class name can't be read, the buffer stays empty and matches neither.
  WCHAR name[16] = {};
  bool isDialog = top && GetClassNameW(top, name, 16) && std::u16string_view(name) == u"Dialog";
  // A property sheet passes its messages to the page it shows.
  if (top && std::u16string_view(name) == u"PropertySheet") {
    top = reinterpret_cast<HWND>(SendMessageW(top, PSM_GETCURRENTPAGEHWND, 0, 0));
    isDialog = top != nullptr;
  }
  SetLastError(lastError);
  return isDialog ? top : nullptr;
}

// Feeds one event and lets this thread's windows handle it.
bool fed(bool accepted) {
  // The event is already in by now, since the argument is evaluated before the call.
  HandheldDriver::pump();
  return accepted;
}

}  // namespace

int HandheldDriver::pump(int limit) {
  int handled = 0;
  MSG message;
  while (handled < limit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the program's own loop to end on.
      PostQuitMessage(static_cast<int>(message.wParam));
      // Without leaving the loop, the next peek would fetch the reposted quit again, round after
      // round until the limit.
      break;
    }
    HWND dialog = dialogFor(message.hwnd);
    if (!dialog || !IsDialogMessageW(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    ++handled;
  }
  return handled;
}

bool HandheldDriver::press(int x, int y) { return fed(input::pen(input::Pen::Down, POINT{x, y})); }
bool HandheldDriver::moveTo(int x, int y) { return fed(input::pen(input::Pen::Move, POINT{x, y})); }
bool HandheldDriver::release(int x, int y) { return fed(input::pen(input::Pen::Up, POINT{x, y})); }

bool HandheldDriver::tap(int x, int y) {
  bool down = press(x, y);
  // The release stands before the && so that the pen is lifted even when the press was refused;
  // key() and hold() keep the same order.
  return release(x, y) && down;
}

bool HandheldDriver::drag(int fromX, int fromY, int toX, int toY, int steps) {
  bool ok = press(fromX, fromY);
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing keeps the integer steps on the line: from 10 to 20 in 4 steps
    // gives 12, 15, 17, 20. With no steps, only press and release remain.
    ok = moveTo(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps) && ok;
  }
  return release(toX, toY) && ok;
}

bool HandheldDriver::hold(int x, int y, uint32_t ms) {
  bool down = press(x, y);
  if (clock::isManual()) {
    advance(ms);
  } else {
    clock::sleepUntil(clock::now() + ms);
    pump();
  }
  return release(x, y) && down;
}

bool HandheldDriver::keyDown(UINT virtualKey) { return fed(input::key(virtualKey, true)); }
bool HandheldDriver::keyUp(UINT virtualKey) { return fed(input::key(virtualKey, false)); }

bool HandheldDriver::key(UINT virtualKey) {
  bool down = keyDown(virtualKey);
  return keyUp(virtualKey) && down;
}

bool HandheldDriver::type(std::u16string_view text) {
  bool ok = true;
  for (char16_t c : text) {
    auto stroke = keyboard::keyFor(c);
    if (!stroke) {
      ok = fed(input::character(c)) && ok;
      continue;
    }
    if (stroke->shift) ok = keyDown(VK_SHIFT) && ok;
    ok = key(stroke->virtualKey) && ok;
    if (stroke->shift) ok = keyUp(VK_SHIFT) && ok;
  }
  return ok;
}

void HandheldDriver::advance(uint64_t ms) {
  clock::advance(ms);
  pump();
}

std::u16string HandheldDriver::textOf(HWND window) {
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  // The extra character was room for the terminator; resizing to the count copied drops it.
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::vector<uint32_t> HandheldDriver::screen() { return HandheldScreen::compose(); }

PictureComparison HandheldDriver::compareScreen(const std::string& goldenPath, const std::vector<RECT>& ignored) {
  std::vector<uint32_t> pixels = screen();
  return compareWithGolden(goldenPath, Compositor::width(), Compositor::height(), pixels.data(), ignored);
}

}  // namespace hdk::testing
