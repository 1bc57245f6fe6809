// The diagnostics window: nine rows of what the modem and the jacket report
// about themselves, kept current by the main program's callbacks, and the
// "Tests" command. Modeless, owned by a hidden top-level window.
#pragma once

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

#include "UiThreadRunner.h"
#include "afx/CDialog.h"
#include "afx/CToolBar.h"
#include "afx/CommonControls.h"
#include "afx/Gdi.h"
#include "afx/afxwin.h"

namespace diagnostic {

class CDiagnosticsDlg : public CDialog {
 public:
  CDiagnosticsDlg();
  ~CDiagnosticsDlg() override;

  // The program's one window object, null when there is none.
  static CDiagnosticsDlg* instance();
  static void publish(CDiagnosticsDlg* dialog);

  // Makes the hidden owner and the window; false when either fails.
  bool CreateOwned();

  void SetInformation(int item, const std::u16string& text);
  void SetSignal(int first, int second);
  void SetBattery(int value);
  void SetNetwork(int state, const std::u16string& name, const std::u16string& extra);
  void UpdateNetworkText();
  void StartTests();
  void EndTests();
  void SetProgress(int position);
  // The nine rows, "label value" each, then an empty line.
  std::u16string ValuesText() const;
  bool IsInitialised() const { return initialised_; }
  // Any thread: the work runs on the window's thread (see UiThreadRunner).
  bool RunOnUiThread(std::function<void()> work) { return uiThread_.Run(std::move(work)); }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnTests();
  void OnRepeatSnapshot();
  LRESULT OnHelp(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  bool onWindowThread() const;
  void setRow(UINT control, const std::u16string& text);
  void enableTests(bool enable);

  CWnd* owner_ = nullptr;
  CFont labelFont_;
  CCommandBar commandBar_;
  std::mutex networkGuard_;
  std::u16string operatorName_;
  std::u16string extraText_;
  int networkState_ = 4;
  std::atomic<bool> initialised_{false};
  UiThreadRunner uiThread_;
};

}  // namespace diagnostic
