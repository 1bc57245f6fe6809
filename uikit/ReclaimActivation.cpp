#include "ReclaimActivation.h"

void ReclaimActivation(CWnd& window) {
  if (!window.m_hWnd || !window.IsWindowVisible() || !window.IsWindowEnabled()) return;
  HWND active = ::GetActiveWindow();
  if (active == nullptr) return;
  // Up the owners (a top-level window's parent is its owner).
  for (HWND up = active; up != nullptr; up = ::GetParent(up)) {
    if (up == window.m_hWnd) return;
  }
  ::SetActiveWindow(window.m_hWnd);
}
