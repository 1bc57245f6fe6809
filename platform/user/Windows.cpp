// Window classes and windows: RegisterClassW, CreateWindowExW, DestroyWindow,
// window longs and text, FindWindowW and EnumWindows.
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "Caret.h"
#include "Focus.h"
#include "MessageTransport.h"
#include "Painting.h"
#include "SharedWindows.h"
#include "WindowManager.h"
#include "win32/windowtree.h"
#include "hdk/Text.h"
#include "hdk/WindowCreationHook.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/paint.h"

using hdk::user::handleValue;
using hdk::user::localWindow;
using hdk::user::SharedWindows;
using hdk::user::Window;
using hdk::user::WindowManager;

namespace {

bool isTopLevel(DWORD style) { return !(style & WS_CHILD); }

// Kept per thread: a hook sees only the windows that its own thread creates.
thread_local hdk::WindowCreationHook creationHook = nullptr;

}  // namespace

// Hands back the hook it replaces, so that a caller can restore it afterwards; a null hook turns
// the call off.
hdk::WindowCreationHook hdk::setWindowCreationHook(WindowCreationHook hook) {
  WindowCreationHook previous = creationHook;
  creationHook = hook;
  return previous;
}

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
  // IS_INTRESOURCE has to be tested before the name is read, since an atom passed in the pointer
  // is no address. Negative sizes are refused because CreateWindowExW turns cbWndExtra into a
  // size_t, where -1 would become a huge allocation.
  if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName) ||
      !*windowClass->lpszClassName || windowClass->cbClsExtra < 0 || windowClass->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return WindowManager::instance().registerClass(*windowClass);
}

// The instance plays no part here or in GetClassInfoW: a class is looked up by name alone.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  if (!className) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WindowManager::instance().unregisterClass(className);
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* windowClass) {
  auto found = className ? WindowManager::instance().findClass(className) : nullptr;
  if (!found || !windowClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *windowClass = found->info;
  return TRUE;
}

// Fills in the window, makes it findable, and only then lets its procedure speak, so the creation
// messages carry a handle that other calls already accept. A null result can come before any
// message was sent or after the procedure refused.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  auto& manager = WindowManager::instance();
  auto windowClass = className ? manager.findClass(className) : nullptr;
  if (!windowClass) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if ((style & WS_CHILD) && !parent) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  auto window = std::make_shared<Window>();
  if (parent) {
    if (!localWindow(parent)) return nullptr;
    if (style & WS_CHILD) {
      window->parent = parent;
      // For a child the menu argument carries its identifier, which GWL_ID gives back.
      window->id = reinterpret_cast<LONG_PTR>(menu);
    } else {
      // An owner is always a top-level window: a child passed as owner gives
      // its top-level ancestor.
      HWND owner = parent;
      while (HWND up = manager.parentOf(owner)) owner = up;
      window->owner = owner;
    }
  }
  // Taken only after the checks above, so a call they refuse uses up no handle.
  uint32_t value = SharedWindows::allocateHandle();
  if (!value) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  window->handle = hdk::user::windowOf(value);
  window->windowClass = windowClass;
  window->procedure = windowClass->info.lpfnWndProc;
  window->style = style;
  window->exStyle = exStyle;
  window->instance = instance;
  window->extra.assign(static_cast<size_t>(windowClass->info.cbWndExtra), 0);
  window->text = windowName ? windowName : u"";
  // CW_USEDEFAULT counts as 0 in each place: with a default x and a width of 240 the window spans
  // 0 to 240.
  window->rect = {x == CW_USEDEFAULT ? 0 : x, y == CW_USEDEFAULT ? 0 : y,
                  (x == CW_USEDEFAULT ? 0 : x) + (width == CW_USEDEFAULT ? 0 : width),
                  (y == CW_USEDEFAULT ? 0 : y) + (height == CW_USEDEFAULT ? 0 : height)};
  // Ties the window to the calling thread; DestroyWindow compares this queue and refuses other
  // threads.
  window->queue = hdk::user::MessageQueue::current();
  if (!window->parent) window->z = SharedWindows::raiseZ();
  // Added before the first message, since the procedure may call back with this handle. Listening
  // starts before the record is published, so it is under way by the time other processes can find
  // the window.
  manager.add(window);
  hdk::user::MessageTransport::instance().listen();
  manager.publish(window->handle);

  // Place and size come from the stored rectangle, so the procedure sees 0 where the caller passed
  // CW_USEDEFAULT.
  CREATESTRUCTW create{param,       instance, menu,  parent,           window->rect.bottom - window->rect.top,
                       window->rect.right - window->rect.left,          window->rect.top,
                       window->rect.left, static_cast<LONG>(style), window->text.c_str(),
                       windowClass->name.c_str(), exStyle};
  HWND handle = window->handle;
  // Runs ahead of WM_NCCREATE, so a hook can still prepare the window before its procedure hears
  // of it.
  if (creationHook) creationHook(handle, &create);
  // WM_NCCREATE refuses with 0 and WM_CREATE with -1; after a refused WM_NCCREATE the second is
  // not sent. The procedure may have destroyed the window itself, hence the IsWindow test. The
  // error is set last because the destruction may change it.
  if (!SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
      SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    if (IsWindow(handle)) DestroyWindow(handle);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A window made visible is painted whole, background first; a visible
  // top-level window is activated.
  if (style & WS_VISIBLE) {
    InvalidateRect(handle, nullptr, TRUE);
    if (!window->parent && IsWindow(handle)) SetActiveWindow(handle);
  }
  return handle;
}

// Owned windows go first, then this one hears WM_DESTROY, then its children go through the same
// steps, and WM_NCDESTROY comes after them. The manager knows the handle through all of this, so
// handlers can still use it; only then are the window's entries and its record dropped.
BOOL DestroyWindow(HWND handle) {
  auto window = localWindow(handle);
  if (!window) return FALSE;
  if (window->queue != hdk::user::MessageQueue::current()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A handler that calls DestroyWindow again on the same window ends here, so the messages are not
  // sent twice.
  if (window->destroying) return TRUE;
  window->destroying = true;
  auto& manager = WindowManager::instance();
  bool topLevel = !window->parent;
  // Asked now, because the steps below take the input away and drop the handle, after which the
  // answers would be lost.
  bool wasActive = topLevel && GetActiveWindow() == handle;
  bool wasForeground = topLevel && GetForegroundWindow() == handle;
  for (HWND owned : manager.ownedBy(handle)) DestroyWindow(owned);
  hdk::user::loseInput(handle);
  hdk::user::caretWindowGone(handle);
  SendMessageW(handle, WM_DESTROY, 0, 0);
  for (HWND child : manager.childrenOf(handle)) DestroyWindow(child);
  SendMessageW(handle, WM_NCDESTROY, 0, 0);
  manager.remove(handle);
  hdk::user::forgetPainting(handle);
  SharedWindows::withdraw(handleValue(handle));
  window->queue->forgetWindow(handle);
  if (topLevel && (window->style & WS_VISIBLE)) hdk::user::passActivation(handle, window->owner, wasActive, wasForeground);
  else if (wasForeground) hdk::user::passActivation(handle, nullptr, false, true);
  // A child's rectangle is in its parent's client coordinates, so it can be invalidated there as
  // it stands. The parent is tested because a handler may have destroyed it meanwhile.
  if (!topLevel && (window->style & WS_VISIBLE) && IsWindow(window->parent)) InvalidateRect(window->parent, &window->rect, TRUE);
  return TRUE;
}

BOOL IsWindow(HWND handle) {
  if (!handle || handle == HWND_BROADCAST) return FALSE;
  if (WindowManager::instance().find(handle)) return TRUE;
  auto record = SharedWindows::find(handleValue(handle));
  // A record naming this process but no window of it is a leftover.
  return record && record->pid != static_cast<uint32_t>(::getpid());
}

// The owner is given only for a window without a parent; with neither, the result is null.
HWND GetParent(HWND handle) {
  auto window = localWindow(handle);
  if (!window) return nullptr;
  return window->parent ? window->parent : window->owner;
}

int GetClassNameW(HWND handle, LPWSTR name, int size) {
  auto window = localWindow(handle);
  if (!window || !name || size <= 0) return 0;
  // One place is kept for the zero: with a size of 5, "ListView" becomes "List" and 4 is returned.
  size_t copied = std::min(window->windowClass->name.size(), static_cast<size_t>(size) - 1);
  std::copy_n(window->windowClass->name.begin(), copied, name);
  name[copied] = 0;
  return static_cast<int>(copied);
}

// Climbs from the window's parent upwards, so a grandchild counts but a window is not its own
// child.
BOOL IsChild(HWND parent, HWND handle) {
  auto& manager = WindowManager::instance();
  for (HWND up = manager.parentOf(handle); up; up = manager.parentOf(up)) {
    if (up == parent) return TRUE;
  }
  return FALSE;
}

HWND GetWindow(HWND handle, UINT relation) {
  auto& manager = WindowManager::instance();
  if (relation != GW_CHILD) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Handles grow with each window made, so the first child is the one made first.
  if (manager.find(handle)) {
    std::vector<HWND> children = manager.childrenOf(handle);
    return children.empty() ? nullptr : children.front();
  }
  // Another process's window: its children as published.
  const uint32_t value = handleValue(handle);
  if (!SharedWindows::find(value)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Zero means none found yet, as no window has the handle 0. The smallest handle wins whatever
  // order the records come in: of 0x30 and 0x2c it is 0x2c.
  uint32_t first = 0;
  for (const auto& [child, record] : SharedWindows::all()) {
    if (record.parent == value && (first == 0 || child < first)) first = child;
  }
  return first ? hdk::user::windowOf(first) : nullptr;
}

DWORD GetWindowThreadProcessId(HWND handle, LPDWORD processId) {
  if (auto window = WindowManager::instance().find(handle)) {
    if (processId) *processId = static_cast<DWORD>(::getpid());
    return window->queue->threadId();
  }
  auto record = SharedWindows::find(handleValue(handle));
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (processId) *processId = record->pid;
  return record->thread;
}

LONG_PTR GetWindowLongPtrW(HWND handle, int index) {
  auto window = localWindow(handle);
  if (!window) return 0;
  std::lock_guard lock(WindowManager::instance().mutex());
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
    case GWL_ID: return window->id;
    // The cast to LONG makes the styles signed: 0x80000000 comes back as a negative LONG_PTR, so
    // narrow it to DWORD before comparing.
    case GWL_STYLE: return static_cast<LONG>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG>(window->exStyle);
    case GWL_USERDATA: return window->userData;
  }
  // The negative test must come first, as a negative index made unsigned could wrap round in the
  // sum and pass. With 16 extra bytes and an 8-byte LONG_PTR, index 8 is the last that fits.
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > window->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR value;
  // Copied by bytes because the index need not be aligned for a LONG_PTR.
  std::memcpy(&value, window->extra.data() + index, sizeof value);
  return value;
}

// Returns the former value, which may itself be 0, so a 0 alone does not prove a failure.
LONG_PTR SetWindowLongPtrW(HWND handle, int index, LONG_PTR value) {
  auto window = localWindow(handle);
  if (!window) return 0;
  LONG_PTR previous = 0;
  bool republish = false;
  {
    std::lock_guard lock(WindowManager::instance().mutex());
    switch (index) {
      case GWL_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(window->procedure);
        window->procedure = reinterpret_cast<WNDPROC>(value);
        return previous;
      case GWL_ID:
        previous = window->id;
        window->id = value;
        return previous;
      case GWL_STYLE:
        previous = static_cast<LONG>(window->style);
        window->style = static_cast<DWORD>(value);
        // The styles are part of the published record, while the procedure, id and user data are
        // not. So only the two style cases leave the switch and reach publish(), after the lock is
        // released.
        republish = true;
        break;
      case GWL_EXSTYLE:
        previous = static_cast<LONG>(window->exStyle);
        window->exStyle = static_cast<DWORD>(value);
        republish = true;
        break;
      case GWL_USERDATA:
        previous = window->userData;
        window->userData = value;
        return previous;
      // These two can be read through GetWindowLongPtrW but not changed here.
      case GWL_HINSTANCE:
      case GWL_HWNDPARENT:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
      default:
        if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > window->extra.size()) {
          SetLastError(ERROR_INVALID_INDEX);
          return 0;
        }
        std::memcpy(&previous, window->extra.data() + index, sizeof previous);
        std::memcpy(window->extra.data() + index, &value, sizeof value);
        return previous;
    }
  }
  if (republish) WindowManager::instance().publish(handle);
  return previous;
}

// The 32-bit forms read and write four bytes of the extra bytes, and the low
// half of the pointer-wide fields.
LONG GetWindowLongW(HWND handle, int index) {
  if (index >= 0) {
    auto window = localWindow(handle);
    if (!window) return 0;
    std::lock_guard lock(WindowManager::instance().mutex());
    // Only four bytes have to fit: with 4 extra bytes index 0 works here, while the pointer-wide
    // form refuses it where LONG_PTR has 8.
    if (static_cast<size_t>(index) + sizeof(LONG) > window->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG value;
    std::memcpy(&value, window->extra.data() + index, sizeof value);
    return value;
  }
  return static_cast<LONG>(GetWindowLongPtrW(handle, index));
}

LONG SetWindowLongW(HWND handle, int index, LONG value) {
  if (index >= 0) {
    auto window = localWindow(handle);
    if (!window) return 0;
    std::lock_guard lock(WindowManager::instance().mutex());
    if (static_cast<size_t>(index) + sizeof(LONG) > window->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG previous;
    std::memcpy(&previous, window->extra.data() + index, sizeof previous);
    std::memcpy(window->extra.data() + index, &value, sizeof value);
    return previous;
  }
  // The value is sign-extended to LONG_PTR and replaces the whole field; the upper half of what
  // was there is not kept.
  return static_cast<LONG>(SetWindowLongPtrW(handle, index, value));
}

BOOL SetWindowTextW(HWND handle, LPCWSTR text) {
  if (!IsWindow(handle)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Goes by message for another process's window too, so the receiving procedure decides the
  // result; null counts as empty text.
  return SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

int GetWindowTextW(HWND handle, LPWSTR text, int size) {
  if (!text || size <= 0) return 0;
  // A window of this process is asked by message, so its procedure can supply text of its own.
  if (WindowManager::instance().find(handle)) {
    return static_cast<int>(SendMessageW(handle, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
  }
  // Another process's window answers from its record, without a message, as
  // the handheld does for captions.
  auto record = SharedWindows::find(handleValue(handle));
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    // Leaves an empty string, so that a caller who ignores the result does not read old buffer
    // contents.
    text[0] = 0;
    return 0;
  }
  size_t copied = std::min(record->title.size(), static_cast<size_t>(size) - 1);
  std::copy_n(record->title.begin(), copied, text);
  text[copied] = 0;
  return static_cast<int>(copied);
}

int GetWindowTextLengthW(HWND handle) {
  if (WindowManager::instance().find(handle)) return static_cast<int>(SendMessageW(handle, WM_GETTEXTLENGTH, 0, 0));
  auto record = SharedWindows::find(handleValue(handle));
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Counts UTF-16 units without the closing zero; a buffer for GetWindowTextW needs one more.
  return static_cast<int>(record->title.size());
}

// Searches the shared records, so windows of other processes count, and hidden ones too. A null
// class or title matches everything, case is ignored, and the first match in record order is
// returned.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  for (const auto& [value, record] : SharedWindows::all()) {
    if (!isTopLevel(record.style)) continue;
    if (className && !IS_INTRESOURCE(className) && !hdk::equalsNoCase(record.className, className)) continue;
    if (windowName && !hdk::equalsNoCase(record.title, windowName)) continue;
    return hdk::user::windowOf(value);
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param) {
  if (!callback) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The manager's lock is not taken here, so the callback can call the other window functions.
  // Hidden windows are handed to it as well.
  for (const auto& [value, record] : SharedWindows::all()) {
    if (isTopLevel(record.style) && !callback(hdk::user::windowOf(value), param)) break;
  }
  return TRUE;
}
