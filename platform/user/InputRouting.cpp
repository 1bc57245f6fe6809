// Pen and key input: found to its window's process by the handheld-wide
// window records, made into messages on the window's thread.
#include "InputRouting.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "Focus.h"
#include "MessageTransport.h"
#include "SharedWindows.h"
#include "WindowManager.h"
#include "hdk/Clock.h"
#include "hdk/Input.h"
#include "hdk/Text.h"
#include "hdk/TitleBar.h"
#include "hdk/WindowList.h"
#include "win32/dialogs.h"
#include "win32/messagebox.h"

namespace hdk::user {
namespace {

int64_t packPoint(POINT p) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(p.y)) << 32) | static_cast<uint32_t>(p.x));
}

POINT unpackPoint(int64_t value) {
  auto bits = static_cast<uint64_t>(value);
  return POINT{static_cast<int32_t>(bits & 0xFFFFFFFF), static_cast<int32_t>(bits >> 32)};
}

LPARAM clientPoint(POINT p) {
  return static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(p.x)) | (static_cast<DWORD>(static_cast<WORD>(p.y)) << 16));
}

}  // namespace

namespace {

// A group box is a frame drawn around other controls: the pen goes through
// it to the control it encloses, as on the handheld.
bool letsThePenThrough(const Window& w) {
  return w.windowClass && equalsNoCase(w.windowClass->name, u"Button") && (w.style & BS_TYPEMASK) == BS_GROUPBOX;
}

}  // namespace

HWND inputWindowAt(HWND top, POINT screen) {
  auto& manager = WindowManager::instance();
  HWND found = top;
  for (bool deeper = true; deeper;) {
    deeper = false;
    POINT origin = manager.screenOrigin(found);
    POINT local{screen.x - origin.x, screen.y - origin.y};
    for (HWND child : manager.childrenOf(found)) {
      auto w = manager.find(child);
      // A disabled child's pen input goes to its parent.
      if (w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !letsThePenThrough(*w) &&
          PtInRect(&w->rect, local)) {
        found = child;
        deeper = true;
        break;
      }
    }
  }
  return found;
}

namespace {

// The last pen-down of this process, for double taps.
struct LastDown {
  std::mutex mutex;
  HWND window = nullptr;
  uint64_t time = 0;
  POINT point{0, 0};
  uint32_t number = 0;  // its handheld-wide number
};

LastDown& lastDown() {
  static auto* last = new LastDown;
  return *last;
}

// Two presses in a row on the handheld: a press elsewhere in between (the
// title bar's OK, another process's window) parts them, though this process
// never saw it.
bool isDoubleTap(HWND window, POINT screen, uint64_t now, uint32_t number) {
  auto local = WindowManager::instance().find(window);
  bool wanted = local && (local->windowClass->info.style & CS_DBLCLKS);
  auto& last = lastDown();
  std::lock_guard lock(last.mutex);
  bool twice = wanted && last.window == window && number == last.number + 1 &&
               now - last.time <= GetDoubleClickTime() &&
               std::abs(screen.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
               std::abs(screen.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  // The tap after a double tap starts over.
  last.window = twice ? nullptr : window;
  last.time = now;
  last.point = screen;
  last.number = number;
  return twice;
}

// A message for `window`: returned when the window is the thread's, else
// posted to its thread.
std::optional<MSG> forWindow(const MSG& message) {
  auto window = WindowManager::instance().find(message.hwnd);
  if (!window) return std::nullopt;
  if (window->queue == MessageQueue::current()) return message;
  window->queue->post(message, nullptr);
  return std::nullopt;
}

std::optional<MSG> convertPen(HWND target, InputKind kind, POINT screen, uint32_t number) {
  auto& manager = WindowManager::instance();
  MessageQueue::setPenPoint(screen);
  HWND capture = windowOf(SharedWindows::value("capture"));
  HWND window = capture && manager.find(capture) ? capture : nullptr;
  if (!window) {
    HWND top = manager.topLevelOf(target);
    if (!top) return std::nullopt;
    window = inputWindowAt(top, screen);
    if (!manager.enabledWithAncestors(window)) return std::nullopt;
    auto topWindow = manager.find(top);
    bool activates = !topWindow || !(topWindow->exStyle & WS_EX_NOACTIVATE);
    if (kind == InputKind::PenDown && activates && GetForegroundWindow() != top) {
      bringToForeground(top, WA_CLICKACTIVE);
      if (!manager.find(window)) return std::nullopt;
    }
  }
  uint64_t now = clock::now();
  UINT message = kind == InputKind::PenDown ? WM_LBUTTONDOWN : kind == InputKind::PenMove ? WM_MOUSEMOVE : WM_LBUTTONUP;
  if (kind == InputKind::PenDown && isDoubleTap(window, screen, now, number)) message = WM_LBUTTONDBLCLK;
  POINT origin = manager.screenOrigin(window);
  POINT client{screen.x - origin.x, screen.y - origin.y};
  return forWindow(MSG{window, message, static_cast<WPARAM>(kind == InputKind::PenUp ? 0 : MK_LBUTTON),
                       clientPoint(client), static_cast<DWORD>(now), screen});
}

std::optional<MSG> convertKey(HWND target, InputKind kind, WPARAM code) {
  auto queue = MessageQueue::current();
  HWND window = queue->focus();
  if (!window) window = queue->active();
  if (!window) window = target;
  if (!WindowManager::instance().enabledWithAncestors(window)) return std::nullopt;
  UINT message = WM_CHAR;
  LPARAM flags = 1;  // repeat count
  if (kind == InputKind::KeyDown) {
    message = WM_KEYDOWN;
    if (queue->keyState(static_cast<int>(code)) & 0x80) flags |= 1 << 30;  // held: a repeat
  } else if (kind == InputKind::KeyUp) {
    message = WM_KEYUP;
    flags |= (1 << 30) | (static_cast<LPARAM>(1) << 31);
  }
  return forWindow(MSG{window, message, code, flags, static_cast<DWORD>(clock::now()), MessageQueue::penPoint()});
}

// To the process owning the window.
bool deliver(HWND window, InputKind kind, uint64_t wParam, int64_t lParam) {
  if (WindowManager::instance().find(window)) {
    receiveInput(window, kind, wParam, lParam);
    return true;
  }
  auto record = SharedWindows::find(handleValue(window));
  if (!record || record->pid == static_cast<uint32_t>(::getpid())) return false;
  return MessageTransport::instance().input(record->pid, window, static_cast<uint32_t>(kind), wParam, lParam);
}

}  // namespace

void receiveInput(HWND handle, InputKind kind, uint64_t wParam, int64_t lParam) {
  auto window = WindowManager::instance().find(handle);
  const bool typed = kind == InputKind::KeyDown || kind == InputKind::KeyUp || kind == InputKind::Character;
  if (!window && typed) {
    // Typed while the window in front went (a message box answered a moment
    // before): the keys go to the window in front now, as typing does, rather
    // than being lost with it.
    HWND front = GetForegroundWindow();
    if (front != handle && (window = WindowManager::instance().find(front))) handle = front;
  }
  if (!window) return;
  MessageQueue::InputConversion convert;
  switch (kind) {
    case InputKind::PenDown:
    case InputKind::PenMove:
    case InputKind::PenUp:
      convert = [handle, kind, wParam, lParam] {
        return convertPen(handle, kind, unpackPoint(lParam), static_cast<uint32_t>(wParam));
      };
      break;
    case InputKind::PenTap: {
      // The release is routed once the press was handled (the press may
      // have captured the pen), but it is queued with the press: a thread
      // that is slow to reach the press never sees a tap as a held pen.
      std::vector<MessageQueue::InputConversion> both;
      for (InputKind half : {InputKind::PenDown, InputKind::PenUp}) {
        both.push_back([handle, half, wParam, lParam] {
          return convertPen(handle, half, unpackPoint(lParam), static_cast<uint32_t>(wParam));
        });
      }
      window->queue->postInputs(handle, std::move(both));
      return;
    }
    case InputKind::KeyDown:
    case InputKind::KeyUp:
    case InputKind::Character:
      convert = [handle, kind, wParam] { return convertKey(handle, kind, static_cast<WPARAM>(wParam)); };
      break;
    case InputKind::Activate:
      convert = [handle]() -> std::optional<MSG> {
        // Reached late, by a thread that was busy while another window came
        // to the front since: taken now, it would lay this window over the
        // one the person has in front, and the next window to go would hand
        // the front to it.
        if (GetForegroundWindow() == handle) takeForeground(handle);
        return std::nullopt;
      };
      break;
    case InputKind::TitleBarOk:
      // In order with the input before it: keys typed into the window
      // before OK was tapped are handled before the command.
      convert = [handle]() -> std::optional<MSG> {
        return forWindow(MSG{handle, WM_COMMAND, IDOK, 0, static_cast<DWORD>(clock::now()), MessageQueue::penPoint()});
      };
      break;
    case InputKind::Help:
      convert = [handle]() -> std::optional<MSG> {
        return forWindow(MSG{handle, WM_HELP, 0, 0, static_cast<DWORD>(clock::now()), MessageQueue::penPoint()});
      };
      break;
    case InputKind::Deactivate:
      convert = [wParam]() -> std::optional<MSG> {
        giveUpForeground(windowOf(static_cast<uint32_t>(wParam)));
        return std::nullopt;
      };
      break;
    default:
      return;  // an input kind this process does not know
  }
  window->queue->postInput(handle, std::move(convert));
}

void routeActivation(HWND window, bool gained, HWND newForeground) {
  deliver(window, gained ? InputKind::Activate : InputKind::Deactivate, handleValue(newForeground), 0);
}

}  // namespace hdk::user

namespace hdk {

std::vector<StackedWindow> visibleTopLevelWindows() {
  std::vector<std::pair<uint32_t, StackedWindow>> stacked;
  for (const auto& [value, record] : user::SharedWindows::all()) {
    if ((record.style & WS_CHILD) || !(record.style & WS_VISIBLE)) continue;
    stacked.push_back({record.z, StackedWindow{user::windowOf(value),
                                               RECT{record.rect[0], record.rect[1], record.rect[2], record.rect[3]},
                                               record.title, record.exStyle}});
  }
  // Equal stacking numbers (windows put at the bottom) keep the newer one above.
  std::stable_sort(stacked.begin(), stacked.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : user::handleValue(a.second.window) < user::handleValue(b.second.window);
  });
  // The menu-bar area at the foot of the screen is the shell's: it shows the
  // menu bar of the window in front only. A window over the whole screen
  // covers the menu bars of the windows beneath it, whether or not it has
  // one of its own, so that they are neither seen nor tapped.
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int barTop = GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYMENU);
  const int desktopTop = GetSystemMetrics(SM_CYCAPTION);
  const auto isMenuBar = [&](const StackedWindow& w) {
    return (w.exStyle & WS_EX_NOACTIVATE) && w.rect.top == barTop && w.rect.left <= 0 && w.rect.right >= width;
  };
  const auto coversTheScreen = [&](const StackedWindow& w) {
    return !(w.exStyle & WS_EX_NOACTIVATE) && w.rect.left <= 0 && w.rect.right >= width && w.rect.top <= desktopTop &&
           w.rect.bottom >= barTop;
  };
  std::vector<StackedWindow> windows;
  bool covered = false;
  for (auto s = stacked.rbegin(); s != stacked.rend(); ++s) {
    if (covered && isMenuBar(s->second)) continue;
    covered = covered || coversTheScreen(s->second);
    windows.push_back(std::move(s->second));
  }
  std::reverse(windows.begin(), windows.end());
  return windows;
}

TaskBarChildren taskBarChildren() {
  TaskBarChildren found;
  const auto all = user::SharedWindows::all();
  for (const auto& [value, record] : all) {
    if ((record.style & WS_CHILD) || !(record.style & WS_VISIBLE) || !equalsNoCase(record.className, u"HHTaskBar")) {
      continue;
    }
    found.bar = user::windowOf(value);
    found.barRect = RECT{record.rect[0], record.rect[1], record.rect[2], record.rect[3]};
    for (const auto& [childValue, child] : all) {
      if (child.parent != value || !(child.style & WS_CHILD) || !(child.style & WS_VISIBLE)) continue;
      found.children.push_back(RECT{found.barRect.left + child.rect[0], found.barRect.top + child.rect[1],
                                    found.barRect.left + child.rect[2], found.barRect.top + child.rect[3]});
    }
    break;
  }
  return found;
}

}  // namespace hdk

namespace hdk::input {

using user::InputKind;
using user::SharedWindows;

HWND topLevelWindowAt(POINT screen) {
  auto windows = visibleTopLevelWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (PtInRect(&it->rect, screen)) return it->window;
  }
  return nullptr;
}

namespace {

// The title bar's OK button: pressed by a pen-down on it, it takes the pen
// until the pen is lifted, and acts when lifted on it.
std::atomic<bool> okPressed{false};
// A pen-down on a child of the task bar: the task bar takes the pen until it
// is lifted (unless a window captures it meanwhile).
std::atomic<uint32_t> taskBarPen{0};

// The task bar when the point lies on one of its children.
HWND taskBarAt(POINT screen) {
  // The status strip lives on the bar: behind a full-screen window with it.
  if (!titlebar::shown()) return nullptr;
  TaskBarChildren bar = taskBarChildren();
  for (const RECT& child : bar.children) {
    if (PtInRect(&child, screen)) return bar.bar;
  }
  return nullptr;
}

// The Start button: pressed by a pen-down on it, it opens the Start menu
// when the pen is lifted on it.
std::atomic<bool> startPressed{false};

bool startButtonPen(Pen action, POINT screen) {
  const bool onStart = titlebar::startButtonShown() && PtInRect(&titlebar::kStartButton, screen);
  switch (action) {
    case Pen::Down:
      startPressed = onStart;
      return onStart;
    case Pen::Move:
      return startPressed;
    case Pen::Up:
      if (startPressed && onStart) {
        PostMessageW(FindWindowW(titlebar::kStartMenuClass, nullptr), WM_COMMAND, titlebar::kStartButtonTapped, 0);
      }
      return startPressed.exchange(false);
  }
  return false;
}

bool titleBarPen(Pen action, POINT screen) {
  if (startPressed || (action == Pen::Down && PtInRect(&titlebar::kStartButton, screen))) {
    return startButtonPen(action, screen);
  }
  HWND foreground = GetForegroundWindow();
  auto record = foreground ? SharedWindows::find(user::handleValue(foreground)) : std::nullopt;
  bool onOk = record && (record->exStyle & WS_EX_CAPTIONOKBTN) && PtInRect(&titlebar::kOkButton, screen);
  switch (action) {
    case Pen::Down:
      okPressed = onOk;
      return onOk;
    case Pen::Move:
      return okPressed;
    case Pen::Up:
      if (okPressed && onOk) user::deliver(foreground, InputKind::TitleBarOk, 0, 0);
      return okPressed.exchange(false);
  }
  return false;
}

}  // namespace

bool pen(Pen action, POINT screen) {
  const uint32_t number = action == Pen::Down ? SharedWindows::numberPenDown() : 0;
  if (okPressed || startPressed) return titleBarPen(action, screen);
  HWND target = user::windowOf(SharedWindows::value("capture"));
  if (!target || !IsWindow(target)) {
    HWND bar = action == Pen::Down ? taskBarAt(screen) : user::windowOf(taskBarPen.load());
    if (action != Pen::Move) taskBarPen = action == Pen::Down && bar ? user::handleValue(bar) : 0;
    if (bar && IsWindow(bar)) {
      return user::deliver(bar, static_cast<InputKind>(action), number, user::packPoint(screen));
    }
    if (titlebar::shown() && screen.y < GetSystemMetrics(SM_CYCAPTION)) return titleBarPen(action, screen);
    target = topLevelWindowAt(screen);
    if (!target) return false;
  }
  return user::deliver(target, static_cast<InputKind>(action), number, user::packPoint(screen));
}

bool tap(POINT screen) {
  // On the task bar, the title bar or while a window holds the pen, the
  // press decides where the release goes: the two go one after the other.
  HWND capture = user::windowOf(SharedWindows::value("capture"));
  bool onBars = taskBarAt(screen) || (titlebar::shown() && screen.y < GetSystemMetrics(SM_CYCAPTION));
  if (okPressed || startPressed || (capture && IsWindow(capture)) || onBars) {
    const bool down = pen(Pen::Down, screen);
    return pen(Pen::Up, screen) && down;
  }
  HWND target = topLevelWindowAt(screen);
  return target && user::deliver(target, InputKind::PenTap, SharedWindows::numberPenDown(), user::packPoint(screen));
}

bool key(UINT virtualKey, bool down) {
  if (virtualKey == VK_HELP) return !down || help();
  HWND foreground = GetForegroundWindow();
  return foreground && user::deliver(foreground, down ? InputKind::KeyDown : InputKind::KeyUp, virtualKey, 0);
}

bool help() {
  HWND foreground = GetForegroundWindow();
  return foreground && user::deliver(foreground, InputKind::Help, 0, 0);
}

bool character(WCHAR c) {
  HWND foreground = GetForegroundWindow();
  return foreground && user::deliver(foreground, InputKind::Character, c, 0);
}

}  // namespace hdk::input

namespace hdk::titlebar {

namespace {
// A switch turned off by nobody in particular.
constexpr uint32_t kOffForGood = 0xFFFFFFFFu;
}  // namespace

bool switchedOff(const char* key) {
  const uint32_t by = user::SharedWindows::value(key);
  if (by == 0 || by == kOffForGood) return by != 0;
  const auto window = user::SharedWindows::find(by);
  return window && (window->style & WS_VISIBLE);
}

void setSwitch(const char* key, bool on, HWND by) {
  user::SharedWindows::setValue(key, on ? 0 : by ? user::handleValue(by) : kOffForGood);
}

bool shown() { return !switchedOff("title-bar-hidden"); }

void show(bool shown, HWND by) { setSwitch("title-bar-hidden", shown, by); }

bool startButtonShown() {
  return shown() && !switchedOff(kStartIconHiddenKey) && FindWindowW(kStartMenuClass, nullptr) != nullptr;
}

}  // namespace hdk::titlebar
