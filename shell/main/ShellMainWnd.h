// The main program's hidden main window "Halcyon Deck Software": other
// programs find it by name to bring the running instance forward (WM_APP) or
// to close it (WM_CLOSE, the registered "CloseHdxSoftware" with bit 0).
#pragma once

#include "afx/CWnd.h"

inline constexpr WCHAR kShellWindowName[] = u"Halcyon Deck Software";

class CShellMainWnd : public CWnd {
 public:
  // Registers the window class and creates the window, never shown; when the
  // class cannot be registered the object exists without a window.
  CShellMainWnd();
  ~CShellMainWnd() override;

  // Closing begins once: the application's closing flag and the protector
  // mutex. False when it had begun before.
  bool BeginClosing();
  bool HoldsProtector() const { return m_protector != nullptr; }

 protected:
  LRESULT OnBringForward(WPARAM wParam, LPARAM lParam);
  void OnClose();
  LRESULT OnCloseSoftware(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  HANDLE m_protector = nullptr;
};
