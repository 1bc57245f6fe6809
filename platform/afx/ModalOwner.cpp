// The owner's side of a modal run.
#include "ModalOwner.h"

#include "afx/CWinApp.h"

namespace afx {

ModalOwner::ModalOwner(CWnd* parent) {
  CWnd* main = AfxGetMainWnd();
  window_ = parent ? parent->m_hWnd : (main ? main->m_hWnd : nullptr);
  while (window_ && (GetWindowLongW(window_, GWL_STYLE) & WS_CHILD)) window_ = ::GetParent(window_);
  if (CWinApp* app = AfxGetApp()) app->EnableModeless(FALSE);
  // Only a window found enabled is disabled and marked, so a nested run does not enable an owner
  // that the outer run still blocks.
  if (window_ && ::IsWindowEnabled(window_)) {
    ::EnableWindow(window_, FALSE);
    enable_ = true;
  }
}

void ModalOwner::restore(HWND modal) {
  if (restored_) return;
  restored_ = true;
  // Enabling comes before activation, since a disabled window should not become the active one.
  if (enable_) ::EnableWindow(window_, TRUE);
  if (window_ && modal && ::GetActiveWindow() == modal) ::SetActiveWindow(window_);
  if (CWinApp* app = AfxGetApp()) app->EnableModeless(TRUE);
}

}  // namespace afx
