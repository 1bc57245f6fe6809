// What a person finds on the handheld's screen and how they reach it: the
// windows shown below a window, their places, and the taps and keys of the
// end-to-end tests (title bar's OK, menu bar, pop-up menus, edits).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "SharedWindows.h"
#include "win32/types.h"
#include "win32/user.h"

namespace shelltest {

HWND handleOf(uint32_t handle);

using Windows = std::map<uint32_t, hdk::user::WindowRecord>;
Windows allWindows();

// Whether the window lies below `top` with every window between shown (a
// page that is not the current one is hidden with its controls).
bool shownBelow(const Windows& all, const hdk::user::WindowRecord& record, HWND top);
// A shown window of the class below `top`, with the text when one is given.
HWND below(HWND top, const std::u16string& className, const std::u16string* text = nullptr);
HWND waitBelow(HWND top, const std::u16string& className, const std::u16string* text = nullptr);
// The place of a window on the screen: a child's place is in its parent's
// client area, up to the first window that is not a child.
bool placeOf(HWND window, RECT& place);
// A tap at the middle of this very window (windows of the same class and
// text are not told apart by the fixture's tap).
bool tapWindow(HWND window);
// Taps the edit, types, and waits until the text is as long as `length`.
bool typeInto(HWND edit, const std::u16string& text, LRESULT length);

// A static text of any window showing `text`, waited for.
bool showsText(const std::u16string& text);
// The title bar's OK of the window in front.
bool tapTitleOk();
// The title bar's OK of `window`, once it is in front.
bool tapTitleOk(HWND window);
// Taps a button of the menu bar at the foot of the screen, `xOffset` pixels
// from its left, once it shows: a window or box that goes takes a moment to
// hand the screen back, and the menu bar it covered shows again before a
// person can tap it.
bool tapShownMenuBar(int xOffset);
// Taps text item `item` of the pop-up menu shown, which has `texts` text
// items and `separators` separators, `separatorsBefore` of them above the
// item (text rows share one height, separators are 7 pixels).
bool tapPopupItem(int item, int texts, int separatorsBefore = 0, int separators = 0);

}  // namespace shelltest
