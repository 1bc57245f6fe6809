// Dialog 101: the progress bar while the install runs on a thread of its own.
#pragma once

#include "InstallSequence.h"
#include "afx/CDialog.h"
#include "afx/CommonControls.h"

class CInstallDlg : public CDialog {
 public:
  CInstallDlg();
  ~CInstallDlg() override;

 protected:
  BOOL OnInitDialog() override;
  void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  static DWORD ProgressThread(LPVOID parameter);
  static DWORD InstallThread(LPVOID parameter);

  CProgressCtrl m_progress;
  HANDLE m_progressThread = nullptr;
  HANDLE m_installThread = nullptr;
  InstallOutcome m_outcome = InstallOutcome::Failed;
};
