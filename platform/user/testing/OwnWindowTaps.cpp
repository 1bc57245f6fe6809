#include "OwnWindowTaps.h"

#include "hdk/Input.h"
#include "hdk/TitleBar.h"

namespace hdk::testing {
namespace {

// Handles the calling thread's waiting messages, bounded so that a window
// that keeps posting cannot hang a test; stops once `until` is met.
template <typename Until>
void handleWaiting(Until until) {
  MSG message;
  for (int n = 0; n < 10000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++n) {
    const bool last = until(message);
    TranslateMessage(&message);
    DispatchMessageW(&message);
    if (last) return;
  }
}

}  // namespace

bool tapAt(POINT screen) {
  if (!input::tap(screen)) return false;
  handleWaiting([](const MSG&) { return false; });
  return true;
}

bool tapControl(HWND control) {
  RECT place{};
  if (!control || !GetWindowRect(control, &place)) return false;
  const POINT middle{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
  // The deepest visible, enabled window there: the control, or a part of it
  // (a combo box's field).
  HWND there = WindowFromPoint(middle);
  if (there != control && !IsChild(control, there)) return false;
  return tapAt(middle);
}

bool tapDialogItem(HWND dialog, int id) { return tapControl(GetDlgItem(dialog, id)); }

bool chooseComboItem(HWND combo, int index) {
  if (!tapControl(combo) || !tapControl(combo) || GetFocus() != combo) return false;
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int step = 0; step < count; ++step) {
    const int at = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    if (at == index) return true;
    const UINT key = at < index ? VK_DOWN : VK_UP;
    if (!input::key(key, true) || !input::key(key, false)) return false;
    handleWaiting([](const MSG&) { return false; });
  }
  return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)) == index;
}

bool tapTitleOk(HWND window) {
  if (GetForegroundWindow() != window || !(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN)) return false;
  constexpr RECT ok = titlebar::kOkButton;
  if (!input::tap(POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2})) return false;
  bool handled = false;
  handleWaiting([&](const MSG& message) {
    handled = message.message == WM_COMMAND && message.hwnd == window && LOWORD(message.wParam) == IDOK;
    return handled;
  });
  return handled;
}

}  // namespace hdk::testing
