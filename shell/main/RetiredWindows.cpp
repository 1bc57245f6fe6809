#include "RetiredWindows.h"

#include <memory>
#include <vector>

namespace {

// Never destroyed: the application object retires its screens when the
// program's static objects go.
std::vector<std::unique_ptr<CWnd>>& retired() {
  static auto* windows = new std::vector<std::unique_ptr<CWnd>>;
  return *windows;
}

}  // namespace

void RetireWindow(CWnd* window) {
  if (!window) return;
  if (window->m_hWnd) window->DestroyWindow();
  retired().emplace_back(window);
}

void DeleteRetiredWindows() {
  // Deleting a host retires its dialogs in turn.
  while (!retired().empty()) {
    auto windows = std::move(retired());
    retired().clear();
  }
}
