/*
 * Runs the tests, collects their texts and shows them in a modal sheet that can save a report.
 * RunTests checks the software on the calling thread, then starts the hardware tests through the
 * channel, whose results arrive in OnTestResult. The texts gather under guard_, because the
 * channel's thread and the window's thread both use them. The last result posts ShowResults to the
 * window's thread, and closing the sheet puts the main window back with EndTests.
 */
#include "CTestRunner.h"

#include <cstdio>

#include "CDiagnosticsDlg.h"
#include "CSaveAsDialog.h"
#include "DiagnosticChannel.h"
#include "DiagnosticTexts.h"
#include "ProgramStrings.h"
#include "SoftwareMap.h"
#include "hdk/Text.h"
#include "resource.h"
#include "win32/strings.h"
#include "win32/files.h"
#include "win32/locale.h"
#include "win32/messagebox.h"
#include "win32/prsht.h"

namespace diagnostic {
namespace {

constexpr int kLastStep = 8;
constexpr int kDateTextMax = 200;

std::u16string localDateLine() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Zeroed, so a failed format call leaves an empty string and not stray characters.
  WCHAR date[kDateTextMax] = {}, time[kDateTextMax] = {};
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, date, kDateTextMax);
  GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &now, nullptr, time, kDateTextMax);
  return std::u16string(date) + u" " + time;
}

}  // namespace

CTestRunner& testRunner() {
  static CTestRunner runner;
  return runner;
}

void CTestRunner::RunTests() {
  {
    // Held for the reset and the software check, and released before the hardware test starts, so
    // that results can be added from the channel's thread.
    std::lock_guard<std::recursive_mutex> guard(guard_);
    hardware_.clear();
    software_ = softwareResultText(CheckSoftware(), programStrings());
  }
  StepProgress(0);
  std::u16string first, second;
  const bool running = diagnosticChannel().RunHardwareTest(first, second);
  AddResult(first);
  AddResult(second);
  // With no hardware run under way no last result will come to open the sheet, so it opens here
  // with what there is.
  if (!running) ShowResults();
}

void CTestRunner::OnTestResult(int kind, const std::u16string& error, const int32_t values[3]) {
  const std::u16string text = testResultText(kind, error, values, programStrings());
  // A result without text counts for nothing: it moves no progress, and even kind 8 then does not
  // open the sheet.
  if (text.empty()) return;
  {
    // AddResult locks guard_ again on the same thread, which is why the mutex is recursive.
    std::lock_guard<std::recursive_mutex> guard(guard_);
    AddResult(text);
  }
  StepProgress(kind);
  if (kind == kLastStep) {
    // The results box is modal: it runs on the window's thread, not on the
    // channel's, which goes on delivering.
    if (CDiagnosticsDlg* dialog = CDiagnosticsDlg::instance()) dialog->RunOnUiThread([this] { ShowResults(); });
  }
}

void CTestRunner::AddResult(const std::u16string& text) {
  std::lock_guard<std::recursive_mutex> guard(guard_);
  addResult(hardware_, text);
}

void CTestRunner::StepProgress(int step) {
  if (CDiagnosticsDlg* dialog = CDiagnosticsDlg::instance()) dialog->SetProgress(stepProgress(step));
}

std::u16string CTestRunner::ResultsText() {
  std::lock_guard<std::recursive_mutex> guard(guard_);
  return resultsText(hardware_, software_);
}

void CTestRunner::ShowResults() {
  CTestPropertySheet sheet;
  CTestResultsDlg page;
  page.SetResults(ResultsText());
  sheet.AddPage(&page);
  sheet.DoModal();
  // Looked up again after the modal loop, since the dialog may have gone while the sheet was open.
  if (CDiagnosticsDlg* dialog = CDiagnosticsDlg::instance()) dialog->EndTests();
}

// ---- The results sheet ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTestPropertySheet, CPropertySheet)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CTestPropertySheet::CTestPropertySheet() : CPropertySheet(IDS_DIAGNOSTICS) {
  // The sheet calls pfnCallback only when this flag is set.
  m_psh.dwFlags |= PSH_USECALLBACK;
  m_psh.pfnCallback = SheetCallback;
}

int CTestPropertySheet::SheetCallback(HWND window, UINT message, LPARAM parameter) {
  if (message == PSCB_GETTITLE && parameter) {
    lstrcpynW(reinterpret_cast<WCHAR*>(parameter), programString(IDS_TEST_RESULTS).c_str(), PSH_TITLE_MAX);
  }
  return CPropertySheet::PropSheetCallback(window, message, parameter);
}

void CTestPropertySheet::OnDestroy() {
  // Lets DoModal return when the window is destroyed from outside and not by its own buttons.
  EndModalLoop(IDCANCEL);
  CPropertySheet::OnDestroy();
}

BEGIN_MESSAGE_MAP(CTestResultsDlg, CPropertyPage)
  ON_COMMAND(ID_SAVE_REPORT, OnSave)
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CTestResultsDlg::CTestResultsDlg() : CPropertyPage(IDD_RESULTS_PAGE) {}

BOOL CTestResultsDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  SetDlgItemText(IDC_RESULTS, results_.c_str());
  if (commandBar_.CreateEx(this)) commandBar_.InsertMenuBar(IDM_RESULTS_BAR);
  return TRUE;
}

HBRUSH CTestResultsDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  if (control && control->GetDlgCtrlID() == IDC_RESULTS) {
    // The text's background and the brush must both be white, or the lines would stand out from
    // the rest of the control.
    dc->SetBkColor(RGB(255, 255, 255));
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  }
  return CPropertyPage::OnCtlColor(dc, control, kind);
}

void CTestResultsDlg::OnDestroy() {
  if (CPropertySheet* sheet = GetSheet()) sheet->EndModalLoop(IDCANCEL);
  CPropertyPage::OnDestroy();
}

void CTestResultsDlg::OnSave() {
  CSaveAsDialog dialog(this);
  if (dialog.DoModal() == IDOK) WriteReport(dialog.GetPath());
}

bool CTestResultsDlg::WriteReport(const std::u16string& path) {
  FILE* file = _wfopen(path.c_str(), u"w");
  if (!file) {
    std::u16string text = programString(IDS_REPORT_NOT_CREATED);
    // The path is put in by hand, so a percent sign in it is not read as a format; a text without
    // %s is shown as it is.
    const size_t at = text.find(u"%s");
    if (at != std::u16string::npos) text.replace(at, 2, path);
    MessageBoxW(m_hWnd, text.c_str(), programString(IDS_DIAGNOSTICS).c_str(), MB_OK | MB_ICONSTOP);
    return false;
  }
  std::u16string report = u"\n" + programString(IDS_REPORT_TITLE) + u"\n" + localDateLine() + u"\n\n";
  // Without a live window the report leaves out the nine rows and still carries the results.
  if (CDiagnosticsDlg* dialog = CDiagnosticsDlg::instance(); dialog && dialog->m_hWnd) report += dialog->ValuesText();
  report += programString(IDS_TEST_RESULTS) + u":" + results_ + u"\n";
  // One line end throughout: the results text has CR LF already, the rest
  // gets it here, never a doubled carriage return.
  const std::string bytes = hdk::toUtf8(withCrLf(report));
  const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  fflush(file);
  // fclose comes first in the test so that the file is closed even after a short write; it can
  // also fail itself while writing out buffered data.
  return fclose(file) == 0 && written;
}

}  // namespace diagnostic
