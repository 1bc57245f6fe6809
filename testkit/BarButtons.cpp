#include "BarButtons.h"

#include "HandheldDriver.h"
#include "hdk/WindowList.h"

namespace hdk::testing {

bool tapBarButton(HWND bar, int command) {
  RECT r{};
  if (!SendMessageW(bar, TB_GETRECT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&r)) || r.right <= r.left) {
    return false;
  }
  POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(bar, &middle);
  return HandheldDriver::tap(middle.x, middle.y);
}

HWND menuBarOf(HWND window) {
  // The menu bar is a top-level window of its own, its owner's child by id.
  for (const auto& shown : visibleTopLevelWindows()) {
    if (GetParent(shown.window) == window && GetDlgCtrlID(shown.window) == 0xE800) return shown.window;
  }
  return nullptr;
}

bool tapMenuBar(HWND window, int command) {
  HWND bar = menuBarOf(window);
  return bar && tapBarButton(bar, command);
}

}  // namespace hdk::testing
