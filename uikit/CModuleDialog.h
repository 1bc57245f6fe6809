// The modeless window a plug-in module puts on the screen on its own. It has
// no parent in the main program, so a hidden top-level owner window carries
// its caption and its owned windows follow it. It may keep a command bar of
// its own, shown only while the dialog is visible and in the foreground.
//
// Nothing here deletes the dialog object: a heap-allocated window deletes
// itself, or its module deletes it, after PostNcDestroy.
#pragma once

#include "afx/CDialog.h"
#include "afx/CToolBar.h"

class CModuleDialog : public CDialog {
 public:
  CModuleDialog(UINT templateId, CWnd* parent);
  ~CModuleDialog() override;

  BOOL CreateWithOwner(UINT templateId);
  BOOL CreateKeepingActive(UINT templateId);
  BOOL CreateOrShow(UINT templateId, CWnd* parent);
  BOOL CreateCommandBar(UINT menuBarId, UINT toolBarId);
  BOOL RebuildCommandBar(UINT menuBarId, UINT toolBarId);
  BOOL HideOwnedWindows();
  BOOL IsForeground();

  BOOL OnInitDialog() override;
  CWnd* GetOwnerWindow() const { return m_pOwnerWnd; }
  CCommandBar& GetCommandBar() { return m_commandBar; }

 protected:
  void PostNcDestroy() override;
  void OnShowWindow(BOOL show, UINT status);
  void OnWindowPosChanged(WINDOWPOS* position);
  DECLARE_MESSAGE_MAP()

  CCommandBar m_commandBar;
  CWnd* m_pOwnerWnd = nullptr;

 private:
  BOOL FillCommandBar(UINT menuBarId, UINT toolBarId);
};
