// Keyboard focus and active window per thread; the foreground window and the
// capture, one each for the whole handheld.
#include "Focus.h"

#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "InputRouting.h"
#include "SharedWindows.h"
#include "WindowManager.h"
#include "hdk/WindowList.h"
#include "win32/errors.h"

namespace hdk::user {
namespace {

constexpr UINT kDoubleClickMs = 500;

std::shared_ptr<Window> ofCallingThread(HWND handle) {
  auto window = WindowManager::instance().find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (window->queue != MessageQueue::current()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return window;
}

bool isWithin(HWND window, HWND ancestor) {
  for (HWND w = window; w; w = WindowManager::instance().parentOf(w)) {
    if (w == ancestor) return true;
  }
  return false;
}

// The topmost visible, enabled top-level window of the handheld other than
// `except` that takes the activation: never a bar that sits over the
// screen without it (a window's menu bar, the task bar), whose foreground
// would leave the title bar empty.
HWND topmostOtherWindow(HWND except) {
  auto windows = visibleTopLevelWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (it->window != except && !(it->exStyle & WS_EX_NOACTIVATE) && IsWindowEnabled(it->window)) return it->window;
  }
  return nullptr;
}

// A box shown ends whatever mode holds the pen outside it (a pop-up menu, a
// button held down): the pen's next press is for the box. The window a menu
// was opened for keeps its menu. The holder's own thread hears it; another
// process's without this thread waiting on it.
void cancelCaptureOutside(HWND top) {
  HWND capture = windowOf(SharedWindows::value("capture"));
  if (!capture || !IsWindow(capture) || (top && isWithin(capture, top))) return;
  auto local = WindowManager::instance().find(capture);
  if (local && local->queue == MessageQueue::current()) {
    SendMessageW(capture, WM_CANCELMODE, 0, 0);
  } else {
    PostMessageW(capture, WM_CANCELMODE, 0, 0);
  }
}

uint32_t zOf(HWND handle) {
  auto& manager = WindowManager::instance();
  auto window = manager.find(handle);
  if (!window) return 0;
  std::lock_guard lock(manager.mutex());
  return window->z;
}

}  // namespace

void raise(HWND handle) {
  auto& manager = WindowManager::instance();
  auto window = manager.find(manager.topLevelOf(handle));
  if (!window) return;
  uint32_t z = SharedWindows::raiseZ();
  {
    std::lock_guard lock(manager.mutex());
    window->z = z;
  }
  manager.publish(window->handle);
  // Owned windows stay above their owner, in the order they had: a modal
  // sheet is never buried under the sheet that opened it, whoever raises
  // that one later.
  std::vector<std::pair<uint32_t, HWND>> owned;
  for (HWND h : manager.ownedBy(window->handle)) {
    if (auto w = manager.find(h)) {
      std::lock_guard lock(manager.mutex());
      owned.push_back({w->z, h});
    }
  }
  std::sort(owned.begin(), owned.end());
  for (const auto& entry : owned) raise(entry.second);
}

void takeForeground(HWND topLevel, WORD how) {
  if (!WindowManager::instance().find(topLevel)) return;
  // A disabled owner waits on a window it owns (a modal dialog): that one
  // takes the activation, as a tap on the owner gives it.
  HWND target = topLevel;
  while (!IsWindowEnabled(target)) {
    HWND next = nullptr;
    for (HWND h : WindowManager::instance().ownedBy(target)) {
      if (IsWindowVisible(h) && (!next || zOf(h) > zOf(next))) next = h;
    }
    if (!next) break;
    target = next;
  }
  raise(topLevel);
  if (GetActiveWindow() != target) activate(target, how);
}

void tellStackingChanged(HWND window) {
  auto local = window ? WindowManager::instance().find(window) : nullptr;
  if (!local || local->queue != MessageQueue::current() || local->destroying) return;
  RECT place{};
  {
    std::lock_guard lock(WindowManager::instance().mutex());
    place = local->rect;
  }
  WINDOWPOS position{window, nullptr, static_cast<int>(place.left), static_cast<int>(place.top),
                     static_cast<int>(place.right - place.left), static_cast<int>(place.bottom - place.top),
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE};
  SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}

void giveUpForeground(HWND newForeground) {
  auto queue = MessageQueue::current();
  HWND active = queue->active();
  if (!active || active == newForeground) return;
  if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
  if (HWND focus = queue->focus()) {
    queue->setFocus(nullptr);
    SendMessageW(focus, WM_KILLFOCUS, reinterpret_cast<WPARAM>(newForeground), 0);
  }
  queue->setActive(nullptr);
  SendMessageW(active, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(newForeground));
  tellStackingChanged(active);
}

void loseInput(HWND window) {
  if (SharedWindows::value("capture") == handleValue(window)) SharedWindows::setValue("capture", 0);
  auto queue = MessageQueue::current();
  HWND focus = queue->focus();
  if (focus && isWithin(focus, window)) {
    queue->setFocus(nullptr);
    SendMessageW(focus, WM_KILLFOCUS, 0, 0);
  }
}

void passActivation(HWND gone, HWND owner, bool wasActive, bool wasForeground) {
  if (!wasActive && !wasForeground) return;
  HWND next = nullptr;
  if (owner && IsWindowVisible(owner) && IsWindowEnabled(owner)) next = owner;
  if (!next && wasForeground) next = topmostOtherWindow(gone);
  if (wasActive) {
    auto local = next ? WindowManager::instance().find(next) : nullptr;
    SetActiveWindow(local && local->queue == MessageQueue::current() ? next : nullptr);
  }
  if (next) {
    SetForegroundWindow(next);
  } else if (wasForeground) {
    SharedWindows::setValue("foreground", 0);
  }
}

// Only a box, not every activation: windows of a program that take the
// activation back and forth among themselves (a launcher asked for again, a
// view that takes it back as it paints) would otherwise close a menu a person
// has just opened over them.
void cancelModesForBox(HWND box) { cancelCaptureOutside(box); }

HWND activate(HWND handle, WORD how) {
  auto queue = MessageQueue::current();
  HWND previous = queue->active();
  HWND top = nullptr;
  if (handle) {
    if (!ofCallingThread(handle)) return nullptr;
    top = WindowManager::instance().topLevelOf(handle);
  }
  if (previous == top) return previous;
  queue->setActive(top);
  if (previous && IsWindow(previous)) {
    SendMessageW(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
  }
  if (top) {
    raise(top);
    // The thread holding the foreground (or any thread, when nobody holds it)
    // moves the foreground with its activation.
    HWND foreground = GetForegroundWindow();
    auto holder = foreground ? WindowManager::instance().find(foreground) : nullptr;
    if (!foreground || (holder && holder->queue == queue)) SharedWindows::setValue("foreground", handleValue(top));
    SendMessageW(top, WM_ACTIVATE, how, reinterpret_cast<LPARAM>(previous));
  }
  // Both hear of it once the foreground has moved.
  if (previous && previous != top) tellStackingChanged(previous);
  if (top) tellStackingChanged(top);
  // A focus left in a window that is no longer active goes.
  HWND focus = queue->focus();
  if (focus && (!top || !isWithin(focus, top))) {
    queue->setFocus(nullptr);
    if (IsWindow(focus)) SendMessageW(focus, WM_KILLFOCUS, 0, 0);
  }
  return previous;
}

BOOL bringToForeground(HWND handle, WORD how) {
  auto& manager = WindowManager::instance();
  if (!IsWindow(handle)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  HWND top = manager.find(handle) ? manager.topLevelOf(handle) : handle;
  HWND previous = GetForegroundWindow();
  SharedWindows::setValue("foreground", handleValue(top));
  auto local = manager.find(top);
  auto current = MessageQueue::current();
  if (local && local->queue == current) {
    takeForeground(top, how);
  } else {
    routeActivation(top, true, nullptr);
  }
  if (previous && previous != top) {
    auto old = manager.find(previous);
    if (!old || old->queue != (local ? local->queue : nullptr)) {
      if (old && old->queue == current) {
        giveUpForeground(top);
      } else {
        routeActivation(previous, false, top);
      }
    }
  }
  return TRUE;
}

}  // namespace hdk::user

using namespace hdk::user;

HWND SetFocus(HWND handle) {
  auto queue = MessageQueue::current();
  HWND previous = queue->focus();
  if (!handle) {
    if (previous) {
      queue->setFocus(nullptr);
      SendMessageW(previous, WM_KILLFOCUS, 0, 0);
    }
    return previous;
  }
  if (!ofCallingThread(handle)) return nullptr;
  if (previous == handle) return previous;
  HWND top = WindowManager::instance().topLevelOf(handle);
  if (queue->active() != top) {
    SetActiveWindow(top);
    // Its activation may have moved the focus already.
    previous = queue->focus();
    if (previous == handle) return previous;
  }
  queue->setFocus(handle);
  if (previous && IsWindow(previous)) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
  if (queue->focus() == handle) SendMessageW(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() { return MessageQueue::current()->focus(); }

HWND SetActiveWindow(HWND handle) { return activate(handle, WA_ACTIVE); }

HWND GetActiveWindow() { return MessageQueue::current()->active(); }

BOOL SetForegroundWindow(HWND handle) { return hdk::user::bringToForeground(handle, WA_ACTIVE); }

HWND GetForegroundWindow() {
  HWND foreground = windowOf(SharedWindows::value("foreground"));
  return foreground && IsWindow(foreground) ? foreground : nullptr;
}

HWND SetCapture(HWND handle) {
  if (!ofCallingThread(handle)) return nullptr;
  HWND previous = windowOf(SharedWindows::value("capture"));
  SharedWindows::setValue("capture", handleValue(handle));
  if (previous && previous != handle && IsWindow(previous)) {
    // Another process hears of it without this thread waiting on that process.
    if (WindowManager::instance().find(previous)) {
      SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(handle));
    } else {
      PostMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(handle));
    }
  }
  return previous && IsWindow(previous) ? previous : nullptr;
}

BOOL ReleaseCapture() {
  HWND capture = GetCapture();
  if (capture) {
    SharedWindows::setValue("capture", 0);
    SendMessageW(capture, WM_CAPTURECHANGED, 0, 0);
  }
  return TRUE;
}

HWND GetCapture() {
  HWND capture = windowOf(SharedWindows::value("capture"));
  auto window = capture ? WindowManager::instance().find(capture) : nullptr;
  return window && window->queue == MessageQueue::current() ? capture : nullptr;
}

DWORD GetMessagePos() {
  POINT point = MessageQueue::current()->lastPoint();
  return static_cast<DWORD>(static_cast<WORD>(point.x)) | (static_cast<DWORD>(static_cast<WORD>(point.y)) << 16);
}

LONG GetMessageTime() { return static_cast<LONG>(MessageQueue::current()->lastTime()); }

UINT GetDoubleClickTime() { return kDoubleClickMs; }
