#include "BarButtons.h"

#include "HandheldDriver.h"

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

}  // namespace hdk::testing
