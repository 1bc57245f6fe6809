// Dialogs from the current resource module's templates, modal (DoModal,
// with the class library's modal loop) or modeless (Create).
#pragma once

#include "afx/CWnd.h"

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  explicit CDialog(LPCWSTR templateName, CWnd* parent = nullptr);

  virtual INT_PTR DoModal();
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  virtual BOOL Create(LPCWSTR templateName, CWnd* parent = nullptr);
  void EndDialog(int result);

  // Before OnInitDialog, when the window and controls exist.
  virtual void PreInitDialog();
  // Exchanges the data into the controls; true leaves the focus to the
  // dialog manager.
  virtual BOOL OnInitDialog();
  // OK takes the data from the controls and ends the dialog when they pass.
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* message) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

  LPCWSTR m_lpszTemplateName = nullptr;
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;
  // Modal dialogs are laid out over the whole screen below the task bar at
  // initialisation; with this set they also follow the input panel (laid out
  // again at its setting change).
  BOOL m_bFullScreen = TRUE;

 protected:
  // The screen's working area: everything below the task bar.
  void LayOutFullScreen();
  void OnSettingChange(UINT flags, LPCWSTR section);
  BOOL OfferModalTurn() override;
  DECLARE_MESSAGE_MAP()

 private:
  friend INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
  HWND createWindow(HWND parent);
};

INT_PTR AfxDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
