// The "Tests" command: the software on the jacket disk and the modem's test
// sequence, which the main program runs and reports step by step; then the
// results page, whose "Save" writes the report.
#pragma once

#include <mutex>
#include <string>

#include "afx/CPropertySheet.h"
#include "afx/CToolBar.h"
#include "afx/afxwin.h"

namespace diagnostic {

class CTestRunner {
 public:
  void RunTests();
  // On the listener thread: one step's result.
  void OnTestResult(int kind, const std::u16string& error, const int32_t values[3]);
  void ShowResults();
  void AddResult(const std::u16string& text);
  void StepProgress(int step);
  // The results page's text of the last run.
  std::u16string ResultsText();

 private:
  std::recursive_mutex guard_;
  std::u16string hardware_;
  std::u16string software_;
};

CTestRunner& testRunner();

class CTestResultsDlg : public CPropertyPage {
 public:
  CTestResultsDlg();
  void SetResults(const std::u16string& text) { results_ = text; }
  // The report: title, date, the window's rows and the results.
  bool WriteReport(const std::u16string& path);

 protected:
  BOOL OnInitDialog() override;
  void OnSave();
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  std::u16string results_;
  CCommandBar commandBar_;
};

class CTestPropertySheet : public CPropertySheet {
 public:
  CTestPropertySheet();
  static int SheetCallback(HWND window, UINT message, LPARAM parameter);

 protected:
  void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

}  // namespace diagnostic
