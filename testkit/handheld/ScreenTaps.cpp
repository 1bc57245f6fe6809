/*
 * Finds windows in the shared window table and turns them into points to tap. Each search or
 * measurement takes its own copy of the table through allWindows, so one walk up the parents works
 * on one set of records. The functions that wait repeat their look through waitUntil, and taps and
 * typing go out through MainProgramFixture. A failed step gives false or a null handle, which ends
 * the chain of steps after it.
 */
#include "ScreenTaps.h"

#include "MainProgramFixture.h"
#include "hdk/TitleBar.h"
#include "win32/input.h"

namespace shelltest {

HWND handleOf(uint32_t handle) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle)); }

Windows allWindows() {
  Windows all;
  for (auto& [handle, record] : hdk::user::SharedWindows::all()) all.emplace(handle, record);
  return all;
}

// Climbs from the record's parent, so `top` does not count as below itself. Reaching `top` is
// tested before visibility, so a hidden `top` still counts; a hidden or unlisted window in between
// ends the climb with false.
bool shownBelow(const Windows& all, const hdk::user::WindowRecord& record, HWND top) {
  const auto topHandle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(top));
  if (!(record.style & WS_VISIBLE)) return false;
  for (uint32_t up = record.parent; up != 0;) {
    if (up == topHandle) return true;
    auto parent = all.find(up);
    if (parent == all.end() || !(parent->second.style & WS_VISIBLE)) return false;
    up = parent->second.parent;
  }
  return false;
}

HWND below(HWND top, const std::u16string& className, const std::u16string* text) {
  const Windows all = allWindows();
  for (const auto& [handle, record] : all) {
    // A null `text` accepts any title; among several matches the lowest handle wins, as the map is
    // ordered by handle.
    if (record.className != className || (text && record.title != *text)) continue;
    if (shownBelow(all, record, top)) return handleOf(handle);
  }
  return nullptr;
}

HWND waitBelow(HWND top, const std::u16string& className, const std::u16string* text) {
  HWND found = nullptr;
  waitUntil([&] { return (found = below(top, className, text)) != nullptr; });
  return found;
}

bool placeOf(HWND window, RECT& place) {
  const Windows all = allWindows();
  auto record = all.find(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)));
  if (record == all.end()) return false;
  place = RECT{record->second.rect[0], record->second.rect[1], record->second.rect[2], record->second.rect[3]};
  // Each parent's left and top shift both edges, so the size stays. A child at 10..30 in a parent
  // whose left is 50 ends at 60..80. The first window without WS_CHILD is added too, then the
  // climb stops.
  for (auto at = record; at->second.style & WS_CHILD;) {
    at = all.find(at->second.parent);
    if (at == all.end()) return false;
    place.left += at->second.rect[0];
    place.right += at->second.rect[0];
    place.top += at->second.rect[1];
    place.bottom += at->second.rect[1];
  }
  return true;
}

bool tapWindow(HWND window) {
  RECT place{};
  return window && placeOf(window, place) &&
         MainProgramFixture::tapAt((place.left + place.right) / 2, (place.top + place.bottom) / 2);
}

// `length` is compared with the edit's whole text, so it must count what the edit held before.
bool typeInto(HWND edit, const std::u16string& text, LRESULT length) {
  return edit && tapWindow(edit) && MainProgramFixture::type(text) &&
         waitUntil([&] { return SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0) == length; });
}

bool showsText(const std::u16string& text) {
  return waitUntil([&] { return MainProgramFixture::findWindow(u"Static", text) != nullptr; });
}

bool tapTitleOk() {
  constexpr RECT ok = hdk::titlebar::kOkButton;
  return MainProgramFixture::tapAt((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
}

bool tapTitleOk(HWND window) {
  return waitUntil([&] { return GetForegroundWindow() == window; }) && tapTitleOk();
}

bool tapShownMenuBar(int xOffset) {
  return waitUntil([&] { return MainProgramFixture::tapMenuBar(xOffset); });
}

bool tapPopupItem(int item, int texts, int separatorsBefore, int separators) {
  constexpr int kSeparatorHeight = 7;
  RECT menu{};
  if (!waitUntil([&] { return MainProgramFixture::findWindow(u"PopupMenu", u"", &menu, WS_VISIBLE) != nullptr; })) {
    return false;
  }
  // The 2 is the frame, one pixel above and one below. With 5 texts, 1 separator and a menu from
  // 100 to 209, a row is (109 - 2 - 7) / 5 = 20 high; item 4 below the separator is tapped at 100
  // + 1 + 80 + 7 + 10 = 198.
  const int textHeight = (menu.bottom - menu.top - 2 - separators * kSeparatorHeight) / texts;
  const int y = menu.top + 1 + item * textHeight + separatorsBefore * kSeparatorHeight + textHeight / 2;
  return MainProgramFixture::tapAt(menu.left + 20, y);
}

}  // namespace shelltest
