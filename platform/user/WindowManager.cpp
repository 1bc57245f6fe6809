#include "WindowManager.h"

#include <unistd.h>

#include "SharedWindows.h"
#include "controls/Control.h"
#include "hdk/Text.h"
#include "win32/errors.h"

namespace hdk::user {
namespace {

std::u16string folded(std::u16string_view name) { return upperCase(name); }

}  // namespace

WindowManager& WindowManager::instance() {
  // Never destroyed: threads may still end, and settle their windows, while
  // the process exits.
  static auto* manager = new WindowManager;
  return *manager;
}

ATOM WindowManager::registerClass(const WNDCLASSW& info) {
  std::lock_guard lock(mutex_);
  std::u16string key = folded(info.lpszClassName);
  if (classes_.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto windowClass = std::make_shared<WindowClass>();
  windowClass->name = info.lpszClassName;
  windowClass->atom = nextAtom_++;
  windowClass->info = info;
  windowClass->info.lpszClassName = windowClass->name.c_str();
  windowClass->info.lpszMenuName = nullptr;
  classes_[key] = windowClass;
  return windowClass->atom;
}

std::shared_ptr<WindowClass> WindowManager::findClass(LPCWSTR name) {
  // The standard controls are there in every process, as the system's own.
  static std::once_flag standardControls;
  std::call_once(standardControls, controls::registerControlClasses);
  std::lock_guard lock(mutex_);
  if (IS_INTRESOURCE(name)) {
    auto atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (const auto& [key, windowClass] : classes_) {
      if (windowClass->atom == atom) return windowClass;
    }
    return nullptr;
  }
  auto found = classes_.find(folded(name));
  return found == classes_.end() ? nullptr : found->second;
}

bool WindowManager::unregisterClass(LPCWSTR name) {
  auto windowClass = findClass(name);
  std::lock_guard lock(mutex_);
  if (!windowClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return false;
  }
  if (windowClass->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return false;
  }
  classes_.erase(folded(windowClass->name));
  return true;
}

void WindowManager::add(const std::shared_ptr<Window>& window) {
  std::lock_guard lock(mutex_);
  windows_[window->handle] = window;
  ++window->windowClass->windows;
}

void WindowManager::remove(HWND handle) {
  std::lock_guard lock(mutex_);
  auto found = windows_.find(handle);
  if (found == windows_.end()) return;
  --found->second->windowClass->windows;
  windows_.erase(found);
}

std::shared_ptr<Window> WindowManager::find(HWND handle) {
  std::lock_guard lock(mutex_);
  auto found = windows_.find(handle);
  return found == windows_.end() ? nullptr : found->second;
}

std::shared_ptr<Window> localWindow(HWND handle) {
  auto window = WindowManager::instance().find(handle);
  if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

HWND WindowManager::parentOf(HWND handle) {
  std::lock_guard lock(mutex_);
  auto found = windows_.find(handle);
  return found == windows_.end() ? nullptr : found->second->parent;
}

HWND WindowManager::topLevelOf(HWND handle) {
  std::lock_guard lock(mutex_);
  auto found = windows_.find(handle);
  while (found != windows_.end() && found->second->parent) found = windows_.find(found->second->parent);
  return found == windows_.end() ? nullptr : found->first;
}

POINT WindowManager::screenOrigin(HWND handle) {
  std::lock_guard lock(mutex_);
  POINT origin{0, 0};
  for (auto found = windows_.find(handle); found != windows_.end(); found = windows_.find(found->second->parent)) {
    origin.x += found->second->rect.left;
    origin.y += found->second->rect.top;
    if (!found->second->parent) break;
  }
  return origin;
}

bool WindowManager::shownWithAncestors(HWND handle) {
  std::lock_guard lock(mutex_);
  auto found = windows_.find(handle);
  for (; found != windows_.end(); found = windows_.find(found->second->parent)) {
    if (!(found->second->style & WS_VISIBLE)) return false;
    if (!found->second->parent) return true;
  }
  return false;
}

bool WindowManager::enabledWithAncestors(HWND handle) {
  std::lock_guard lock(mutex_);
  auto found = windows_.find(handle);
  for (; found != windows_.end(); found = windows_.find(found->second->parent)) {
    if (found->second->style & WS_DISABLED) return false;
    if (!found->second->parent) return true;
  }
  return false;
}

std::vector<HWND> WindowManager::childrenOf(HWND handle) {
  std::lock_guard lock(mutex_);
  std::vector<HWND> children;
  for (const auto& [h, window] : windows_) {
    if (window->parent == handle) children.push_back(h);
  }
  return children;
}

std::vector<HWND> WindowManager::ownedBy(HWND handle) {
  std::lock_guard lock(mutex_);
  std::vector<HWND> owned;
  for (const auto& [h, window] : windows_) {
    if (window->owner == handle) owned.push_back(h);
  }
  return owned;
}

void WindowManager::publish(HWND handle) {
  WindowRecord record;
  {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(handle);
    if (found == windows_.end()) return;
    const Window& window = *found->second;
    record = {static_cast<uint32_t>(::getpid()), window.queue->threadId(), window.style, handleValue(window.parent),
              window.windowClass->name, window.text,
              {window.rect.left, window.rect.top, window.rect.right, window.rect.bottom}, window.z, window.exStyle};
  }
  SharedWindows::publish(handleValue(handle), record);
}

LRESULT WindowManager::callProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  auto window = find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  WNDPROC procedure;
  {
    std::lock_guard lock(mutex_);
    procedure = window->procedure;
  }
  return procedure ? procedure(handle, message, wParam, lParam) : DefWindowProcW(handle, message, wParam, lParam);
}

void WindowManager::threadEnded(DWORD threadId) {
  // The thread can no longer run window procedures, so its windows go without
  // WM_DESTROY, as when a thread of the handheld ends.
  std::vector<HWND> gone;
  {
    std::lock_guard lock(mutex_);
    for (auto it = windows_.begin(); it != windows_.end();) {
      if (it->second->queue->threadId() == threadId) {
        gone.push_back(it->first);
        --it->second->windowClass->windows;
        it = windows_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (HWND handle : gone) SharedWindows::withdraw(handleValue(handle));
}

}  // namespace hdk::user
