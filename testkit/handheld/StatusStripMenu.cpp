#include "StatusStripMenu.h"

#include "MainProgramFixture.h"
#include "SharedWindows.h"
#include "win32/user.h"

namespace shelltest {

bool statusStripPlace(RECT& place) {
  return waitUntil([&] {
    for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
      if (record.title != u"Statusstrip" || !(record.style & WS_CHILD)) continue;
      place = RECT{record.rect[0], record.rect[1], record.rect[2], record.rect[3]};
      return true;
    }
    return false;
  });
}

bool penHeld() {
  HWND holder = reinterpret_cast<HWND>(uintptr_t(hdk::user::SharedWindows::value("capture")));
  return holder && IsWindow(holder);
}

bool chooseFromStatusStripMenu(int row) {
  RECT strip{};
  if (!statusStripPlace(strip)) return false;
  // A window that holds the pen (a key from its pen-down to its pen-up)
  // would take the tap as its own.
  if (!waitUntil([] { return !penHeld(); })) return false;
  if (!MainProgramFixture::tapAt((strip.left + strip.right) / 2, (strip.top + strip.bottom) / 2)) return false;
  RECT menu{};
  if (!waitUntil([&] { return MainProgramFixture::findWindow(u"PopupMenu", u"", &menu) != nullptr; })) return false;
  // Rows of the menu font and 6 pixels, a frame pixel above and below, and
  // the separator (7 pixels) before the last row.
  constexpr int kRows = 5, kSeparator = 7;
  const int rowHeight = (menu.bottom - menu.top - 2 - kSeparator) / kRows;
  const int top = menu.top + 1 + row * rowHeight + (row == kRows - 1 ? kSeparator : 0);
  return MainProgramFixture::tapAt((menu.left + menu.right) / 2, top + rowHeight / 2);
}

}  // namespace shelltest
