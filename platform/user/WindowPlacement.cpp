// Where windows are, whether they show and take input, and their stacking.
#include <algorithm>

#include "Focus.h"
#include "InputRouting.h"
#include "SharedWindows.h"
#include "WindowManager.h"
#include "hdk/Input.h"
#include "hdk/Region.h"
#include "win32/errors.h"
#include "win32/input.h"
#include "win32/paint.h"

using hdk::user::localWindow;
using hdk::user::Window;
using hdk::user::WindowManager;

namespace {

// The parent repaints where a child was or now is.
void invalidateInParent(HWND parent, const RECT& area) {
  if (parent && !hdk::gdi::isEmptyRect(area)) InvalidateRect(parent, &area, TRUE);
}

// No pixels are carried along when a window moves, shows again or its
// top-level surface is made anew at a new size: the window repaints whole,
// and so does every window inside it.
void invalidateWithChildren(HWND window) {
  InvalidateRect(window, nullptr, TRUE);
  for (HWND child : WindowManager::instance().childrenOf(window)) invalidateWithChildren(child);
}

// The siblings that a moved or hidden child no longer covers draw
// themselves again there, as the parent does; one that the child still
// covers at its new place is left alone, or it would be drawn over it.
void invalidateUncovered(HWND moved, HWND parent, const RECT& vacated, const RECT* covered) {
  if (!parent || hdk::gdi::isEmptyRect(vacated)) return;
  auto& manager = WindowManager::instance();
  for (HWND sibling : manager.childrenOf(parent)) {
    auto w = sibling == moved ? nullptr : manager.find(sibling);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    const RECT place = w->rect;
    if (hdk::gdi::isEmptyRect(hdk::gdi::intersectRects(place, vacated))) continue;
    if (covered && !hdk::gdi::isEmptyRect(hdk::gdi::intersectRects(place, *covered))) continue;
    invalidateWithChildren(sibling);
  }
}

}  // namespace

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  auto window = localWindow(handle);
  if (!window) return FALSE;
  auto& manager = WindowManager::instance();
  RECT before{}, after{};
  bool wasVisible = false, visible = false;
  {
    std::lock_guard lock(manager.mutex());
    before = window->rect;
    after = before;
    if (!(flags & SWP_NOMOVE)) {
      after = RECT{x, y, x + (before.right - before.left), y + (before.bottom - before.top)};
    }
    if (!(flags & SWP_NOSIZE)) {
      after.right = after.left + std::max(0, width);
      after.bottom = after.top + std::max(0, height);
    }
    window->rect = after;
    wasVisible = (window->style & WS_VISIBLE) != 0;
    if (flags & SWP_SHOWWINDOW) window->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) window->style &= ~WS_VISIBLE;
    visible = (window->style & WS_VISIBLE) != 0;
  }
  bool topLevel = !window->parent;
  if (topLevel && !(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_BOTTOM) {
      std::lock_guard lock(manager.mutex());
      window->z = 0;
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
      hdk::user::raise(handle);
    }
  }
  manager.publish(handle);

  bool moved = before.left != after.left || before.top != after.top;
  bool sized = before.right - before.left != after.right - after.left ||
               before.bottom - before.top != after.bottom - after.top;
  if (moved || sized) {
    WINDOWPOS position{handle, insertAfter, static_cast<int>(after.left), static_cast<int>(after.top),
                       static_cast<int>(after.right - after.left), static_cast<int>(after.bottom - after.top),
                       flags | (moved ? 0u : SWP_NOMOVE) | (sized ? 0u : SWP_NOSIZE)};
    SendMessageW(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
  } else if (topLevel && (visible != wasVisible || !(flags & SWP_NOZORDER))) {
    hdk::user::tellStackingChanged(handle);
  }
  if (!(flags & SWP_NOREDRAW) && (moved || sized || visible != wasVisible)) {
    // A top-level window keeps its surface when it only moves or shows. Shown
    // again, it paints itself whole, over the places of its children, which
    // then paint again too (the task bar's status strip).
    const bool pixelsLost = topLevel ? sized : true;
    if (visible && (pixelsLost || !wasVisible)) {
      invalidateWithChildren(handle);
    } else if (visible) {
      InvalidateRect(handle, nullptr, TRUE);
    }
    if (!topLevel) {
      if (wasVisible) invalidateInParent(window->parent, before);
      if (visible) invalidateInParent(window->parent, after);
      if (wasVisible) invalidateUncovered(handle, window->parent, before, visible ? &after : nullptr);
    }
  }
  // A bar that sits over the screen without taking the activation (a
  // window's menu bar) shows without taking it from its window.
  if (topLevel && visible && !(flags & SWP_NOACTIVATE) && !(window->exStyle & WS_EX_NOACTIVATE) &&
      window->queue == hdk::user::MessageQueue::current()) {
    SetActiveWindow(handle);
  }
  if (topLevel && wasVisible && !visible) {
    bool wasActive = window->queue == hdk::user::MessageQueue::current() && GetActiveWindow() == handle;
    hdk::user::passActivation(handle, window->owner, wasActive, GetForegroundWindow() == handle);
  }
  return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(handle, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND handle, int command) {
  auto window = localWindow(handle);
  if (!window) return FALSE;
  bool wasVisible = (window->style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE;
  if (wasVisible != show) SendMessageW(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  bool activate = show && (command == SW_SHOW || command == SW_SHOWNORMAL);
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  if (!activate) flags |= SWP_NOACTIVATE;
  // Shown again without a change: nothing to repaint or activate anew.
  if (show && (window->style & WS_VISIBLE) && !activate) return TRUE;
  SetWindowPos(handle, nullptr, 0, 0, 0, 0, flags);
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle) {
  auto& manager = WindowManager::instance();
  if (manager.find(handle)) return manager.shownWithAncestors(handle) ? TRUE : FALSE;
  auto record = hdk::user::SharedWindows::find(hdk::user::handleValue(handle));
  return record && (record->style & WS_VISIBLE) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND handle, BOOL enable) {
  auto window = localWindow(handle);
  if (!window) return FALSE;
  auto& manager = WindowManager::instance();
  bool wasDisabled;
  {
    std::lock_guard lock(manager.mutex());
    wasDisabled = (window->style & WS_DISABLED) != 0;
    if (enable) {
      window->style &= ~WS_DISABLED;
    } else {
      window->style |= WS_DISABLED;
    }
  }
  if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
  manager.publish(handle);
  if (!enable) {
    // A disabled window keeps neither the pen nor the keys.
    if (GetCapture() == handle) SendMessageW(handle, WM_CANCELMODE, 0, 0);
    if (GetFocus() == handle) SetFocus(nullptr);
  }
  SendMessageW(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle) {
  auto window = WindowManager::instance().find(handle);
  if (window) return (window->style & WS_DISABLED) ? FALSE : TRUE;
  auto record = hdk::user::SharedWindows::find(hdk::user::handleValue(handle));
  return record && !(record->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND handle) {
  return SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND handle, LPRECT rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& manager = WindowManager::instance();
  if (auto window = manager.find(handle)) {
    POINT origin = manager.screenOrigin(handle);
    std::lock_guard lock(manager.mutex());
    *rect = RECT{origin.x, origin.y, origin.x + window->rect.right - window->rect.left,
                 origin.y + window->rect.bottom - window->rect.top};
    return TRUE;
  }
  auto record = hdk::user::SharedWindows::find(hdk::user::handleValue(handle));
  if (!record || (record->style & WS_CHILD)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = RECT{record->rect[0], record->rect[1], record->rect[2], record->rect[3]};
  return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect) {
  RECT window{};
  if (!GetWindowRect(handle, &window)) return FALSE;
  *rect = RECT{0, 0, window.right - window.left, window.bottom - window.top};
  return TRUE;
}

BOOL ClientToScreen(HWND handle, LPPOINT point) {
  RECT window{};
  if (!point || !GetWindowRect(handle, &window)) return FALSE;
  point->x += window.left;
  point->y += window.top;
  return TRUE;
}

BOOL ScreenToClient(HWND handle, LPPOINT point) {
  RECT window{};
  if (!point || !GetWindowRect(handle, &window)) return FALSE;
  point->x -= window.left;
  point->y -= window.top;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  RECT a{}, b{};
  if (from && !GetWindowRect(from, &a)) return 0;
  if (to && !GetWindowRect(to, &b)) return 0;
  LONG dx = a.left - b.left, dy = a.top - b.top;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return static_cast<int>(static_cast<WORD>(dx)) | (static_cast<int>(static_cast<WORD>(dy)) << 16);
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  auto& manager = WindowManager::instance();
  if (!localWindow(parent)) return nullptr;
  RECT client{};
  GetClientRect(parent, &client);
  if (!PtInRect(&client, point)) return nullptr;
  // Hidden and disabled children count here, as the first created on top.
  for (HWND child : manager.childrenOf(parent)) {
    auto w = manager.find(child);
    if (w && PtInRect(&w->rect, point)) return child;
  }
  return parent;
}

HWND WindowFromPoint(POINT point) {
  HWND found = hdk::input::topLevelWindowAt(point);
  if (!found || !WindowManager::instance().find(found)) return found;
  return hdk::user::inputWindowAt(found, point);
}
