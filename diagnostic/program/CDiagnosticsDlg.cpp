#include "CDiagnosticsDlg.h"

#include "Aboutbox.h"
#include "CTestRunner.h"
#include "DiagnosticChannel.h"
#include "DiagnosticTexts.h"
#include "HiddenOwner.h"
#include "ProgramStrings.h"
#include "hdk/Text.h"
#include "resource.h"
#include "win32/aygshell.h"
#include "win32/strings.h"
#include "win32/commctrl.h"
#include "win32/messagebox.h"

namespace diagnostic {
namespace {

std::atomic<CDiagnosticsDlg*> theDialog{nullptr};

// The rows in their order on the window and in the report: label, value.
constexpr UINT kRows[9][2] = {
    {IDC_IMEI_LABEL, IDC_IMEI},         {IDC_PHONE_NUMBER_LABEL, IDC_PHONE_NUMBER},
    {IDC_FIRMWARE_LABEL, IDC_FIRMWARE}, {IDC_SOFTWARE_LABEL, IDC_SOFTWARE},
    {IDC_HARDWARE_LABEL, IDC_HARDWARE}, {IDC_FPGA_LABEL, IDC_FPGA},
    {IDC_SIGNAL_LABEL, IDC_SIGNAL},     {IDC_BATTERY_LABEL, IDC_BATTERY},
    {IDC_NETWORK_LABEL, IDC_NETWORK},
};

// The command bar button's enabled bit.
constexpr LPARAM kButtonEnabled = 4;

std::u16string number(int value) { return hdk::fromUtf8(std::to_string(value)); }

}  // namespace

BEGIN_MESSAGE_MAP(CDiagnosticsDlg, CDialog)
  ON_COMMAND(ID_TESTS, OnTests)
  ON_COMMAND(ID_REPEAT_SNAPSHOT, OnRepeatSnapshot)
  ON_MESSAGE(WM_HELP, OnHelp)
END_MESSAGE_MAP()

LRESULT CDiagnosticsDlg::OnHelp(WPARAM, LPARAM) {
  AfxGetApp()->WinHelp();
  return TRUE;
}

CDiagnosticsDlg::CDiagnosticsDlg() : CDialog(IDD_DIAGNOSTICS) { m_bFullScreen = FALSE; }

CDiagnosticsDlg::~CDiagnosticsDlg() {
  CDiagnosticsDlg* self = this;
  theDialog.compare_exchange_strong(self, nullptr);
}

CDiagnosticsDlg* CDiagnosticsDlg::instance() { return theDialog; }
void CDiagnosticsDlg::publish(CDiagnosticsDlg* dialog) { theDialog = dialog; }

bool CDiagnosticsDlg::CreateOwned() {
  owner_ = CreateHiddenOwner();
  if (!owner_) return false;
  if (!Create(IDD_DIAGNOSTICS, owner_)) return false;
  ShowWindow(SW_SHOW);
  SetForegroundWindow();
  return true;
}

BOOL CDiagnosticsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  uiThread_.Create();
  for (const auto& row : kRows) SetDlgItemText(row[1], u"");
  {
    std::lock_guard<std::mutex> guard(networkGuard_);
    operatorName_ = programString(IDS_UNKNOWN_OPERATOR);
    extraText_.clear();
    networkState_ = 4;
  }
  LOGFONTW font{};
  font.lfHeight = 12;
  font.lfWeight = FW_NORMAL;
  font.lfPitchAndFamily = 0x30;
  lstrcpynW(font.lfFaceName, u"Tahoma", LF_FACESIZE);
  if (labelFont_.CreateFontIndirect(&font)) {
    for (const auto& row : kRows) GetDlgItem(row[0])->SetFont(&labelFont_);
    GetDlgItem(IDC_SERVICE_NOTICE)->SetFont(&labelFont_);
  }
  if (!commandBar_.CreateEx(this) || !commandBar_.InsertMenuBar(IDM_DIAGNOSTICS_BAR)) {
    MessageBoxW(m_hWnd, programString(IDS_INTERNAL_ERROR).c_str(), programString(IDS_DIAGNOSTICS).c_str(),
                MB_OK | MB_ICONSTOP);
    DestroyWindow();
    return FALSE;
  }
  // The program's one window: the screen between the task bar and its
  // menu bar, left by the title bar's OK.
  SHINITDLGINFO done{SHIDIM_FLAGS, m_hWnd, SHIDIF_DONEBUTTON};
  SHInitDialog(&done);
  LayOutFullScreen();
  RECT area{};
  GetWindowRect(&area);
  MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top - commandBar_.GetHeight(), TRUE);
  GetDlgItem(IDC_PROGRESS)->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_SERVICE_NOTICE)->ShowWindow(SW_SHOW);
  CString comments, productVersion;
  GetVersionInfo(comments, productVersion);
  const std::u16string software = versionText(static_cast<LPCWSTR>(comments), static_cast<LPCWSTR>(productVersion));
  if (!software.empty()) SetDlgItemText(IDC_SOFTWARE, software.c_str());
  initialised_ = true;
  diagnosticChannel().RequestSnapshot();
  return TRUE;
}

bool CDiagnosticsDlg::onWindowThread() const {
  return m_hWnd && GetWindowThreadProcessId(m_hWnd, nullptr) == GetCurrentThreadId();
}

void CDiagnosticsDlg::setRow(UINT control, const std::u16string& text) {
  // The listener posts the text to the window's thread rather than waiting
  // for it there: the main program gives each callback 200 ms to be taken
  // and then writes the next over it, and the window's thread may be busy
  // with the tests for longer.
  if (!onWindowThread()) {
    RunOnUiThread([this, control, text] { setRow(control, text); });
    return;
  }
  if (HWND value = ::GetDlgItem(m_hWnd, static_cast<int>(control))) SetWindowTextW(value, text.c_str());
}

void CDiagnosticsDlg::SetInformation(int item, const std::u16string& text) {
  switch (item) {
    case 5: setRow(IDC_FIRMWARE, text); break;
    case 6: setRow(IDC_IMEI, text); break;
    case 8: setRow(IDC_FPGA, text); break;
    case 10: setRow(IDC_HARDWARE, text); break;
    case 11: setRow(IDC_PHONE_NUMBER, text); break;
    default: break;
  }
}

void CDiagnosticsDlg::SetSignal(int first, int second) { setRow(IDC_SIGNAL, number(first) + u", " + number(second)); }

void CDiagnosticsDlg::SetBattery(int value) { setRow(IDC_BATTERY, batteryText(value, programStrings())); }

void CDiagnosticsDlg::SetNetwork(int state, const std::u16string& name, const std::u16string& extra) {
  {
    std::lock_guard<std::mutex> guard(networkGuard_);
    networkState_ = state;
    // The extra text is the named operator's own code: a new name does not
    // keep the previous operator's.
    if (!name.empty()) {
      operatorName_ = name;
      extraText_ = extra;
    } else if (!extra.empty()) {
      extraText_ = extra;
    }
  }
  // The row's text depends on what it shows now: read on its own thread.
  if (onWindowThread()) {
    UpdateNetworkText();
  } else {
    RunOnUiThread([this] { UpdateNetworkText(); });
  }
}

void CDiagnosticsDlg::UpdateNetworkText() {
  std::u16string shown;
  {
    std::lock_guard<std::mutex> guard(networkGuard_);
    CString current;
    GetDlgItemText(IDC_NETWORK, current);
    shown = networkText(networkState_, operatorName_, extraText_, static_cast<LPCWSTR>(current), programStrings());
  }
  setRow(IDC_NETWORK, shown);
}

void CDiagnosticsDlg::enableTests(bool enable) {
  if (!commandBar_.m_hWnd) return;
  LRESULT state = commandBar_.SendMessage(TB_GETSTATE, ID_TESTS);
  if (state < 0) return;
  state = enable ? (state | kButtonEnabled) : (state & ~kButtonEnabled);
  commandBar_.SendMessage(TB_SETSTATE, ID_TESTS, MAKELONG(state, 0));
}

void CDiagnosticsDlg::StartTests() {
  GetDlgItem(IDC_SERVICE_NOTICE)->ShowWindow(SW_HIDE);
  enableTests(false);
  SendDlgItemMessageW(m_hWnd, IDC_PROGRESS, PBM_SETRANGE32, 0, 100);
  SetProgress(0);
  GetDlgItem(IDC_PROGRESS)->ShowWindow(SW_SHOW);
  testRunner().RunTests();
}

void CDiagnosticsDlg::EndTests() {
  // The main program's closing may have closed the window under the results.
  if (!m_hWnd) return;
  // The program's one window: the screen between the task bar and its
  // menu bar.
  LayOutFullScreen();
  RECT area{};
  GetWindowRect(&area);
  MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top - commandBar_.GetHeight(), TRUE);
  GetDlgItem(IDC_PROGRESS)->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_SERVICE_NOTICE)->ShowWindow(SW_SHOW);
  enableTests(true);
}

void CDiagnosticsDlg::SetProgress(int position) {
  // Posted from the listener, for the same reason as the rows.
  if (HWND bar = ::GetDlgItem(m_hWnd, IDC_PROGRESS)) PostMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

std::u16string CDiagnosticsDlg::ValuesText() const {
  std::u16string text;
  for (const auto& row : kRows) {
    CString label, value;
    GetDlgItemText(row[0], label);
    GetDlgItemText(row[1], value);
    std::u16string shown(static_cast<LPCWSTR>(value));
    for (char16_t& c : shown) {
      if (c == u'\n') c = u' ';
    }
    text += std::u16string(static_cast<LPCWSTR>(label)) + u" " + shown + u"\n";
  }
  return text + u"\n";
}

void CDiagnosticsDlg::OnTests() { StartTests(); }
void CDiagnosticsDlg::OnRepeatSnapshot() { diagnosticChannel().RequestSnapshot(); }

void CDiagnosticsDlg::OnOK() {
  initialised_ = false;
  if (owner_) DestroyHiddenOwner(owner_);
  if (m_hWnd) DestroyWindow();
}

void CDiagnosticsDlg::OnCancel() { OnOK(); }

}  // namespace diagnostic
