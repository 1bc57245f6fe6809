// The windows and window classes of this process.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MessageQueue.h"
#include "win32/user.h"

namespace hdk::user {

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  WNDCLASSW info{};
  int windows = 0;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> windowClass;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // child windows
  HWND owner = nullptr;   // owned top-level windows
  HINSTANCE instance = nullptr;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  std::vector<uint8_t> extra;
  std::u16string text;
  RECT rect{};    // on the screen (top-level) or in the parent's client area (child)
  uint32_t z = 0;  // stacking of top-level windows, highest on top
  std::shared_ptr<MessageQueue> queue;
  bool destroying = false;
};

inline uint32_t handleValue(HWND window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }
inline HWND windowOf(uint32_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

class WindowManager {
 public:
  static WindowManager& instance();

  ATOM registerClass(const WNDCLASSW& info);
  bool unregisterClass(LPCWSTR name);
  std::shared_ptr<WindowClass> findClass(LPCWSTR name);

  void add(const std::shared_ptr<Window>& window);
  void remove(HWND window);
  // This process's window, or null.
  std::shared_ptr<Window> find(HWND window);
  HWND parentOf(HWND window);
  // The top-level window a window belongs to (itself when top-level), or null.
  HWND topLevelOf(HWND window);
  // Where the window's client area starts on the screen.
  POINT screenOrigin(HWND window);
  // Visible (enabled) with every ancestor up to its top-level window.
  bool shownWithAncestors(HWND window);
  bool enabledWithAncestors(HWND window);
  std::vector<HWND> childrenOf(HWND window);
  std::vector<HWND> ownedBy(HWND window);
  // Writes the window's record for the other processes.
  void publish(HWND window);

  // Calls the window's procedure (0 with ERROR_INVALID_WINDOW_HANDLE when the
  // window is gone).
  LRESULT callProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Settles the windows of a thread that ended without destroying them.
  void threadEnded(DWORD threadId);

  std::mutex& mutex() { return mutex_; }

 private:
  std::mutex mutex_;
  std::map<std::u16string, std::shared_ptr<WindowClass>> classes_;  // by folded name
  ATOM nextAtom_ = 0xC100;
  std::map<HWND, std::shared_ptr<Window>> windows_;
};

// This process's window, or null with ERROR_INVALID_WINDOW_HANDLE as the last error.
std::shared_ptr<Window> localWindow(HWND window);

}  // namespace hdk::user
