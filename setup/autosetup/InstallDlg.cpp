#include "InstallDlg.h"

#include "SetupMessages.h"
#include "SetupRegistry.h"
#include "SetupRun.h"
#include "resource.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

constexpr int kProgressEnd = 16;
constexpr int kProgressSteps = 15;
constexpr DWORD kProgressPauseMs = 64;
constexpr DWORD kSettleMs = 512;
constexpr DWORD kInstallWaitMs = 3000;

}  // namespace

BEGIN_MESSAGE_MAP(CInstallDlg, CDialog)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CInstallDlg::CInstallDlg() : CDialog(IDD_INSTALL) { m_bFullScreen = FALSE; }

CInstallDlg::~CInstallDlg() {
  // The bar's thread ends by itself within a second; the install thread was
  // waited for at the close.
  if (m_progressThread) {
    WaitForSingleObject(m_progressThread, INFINITE);
    CloseHandle(m_progressThread);
  }
  if (m_installThread) CloseHandle(m_installThread);
}

BOOL CInstallDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_progress.SubclassDlgItem(IDC_PROGRESS, this);
  m_progress.SetRange32(0, kProgressEnd);
  m_progressThread = CreateThread(nullptr, 0, &CInstallDlg::ProgressThread, m_progress.m_hWnd, 0, nullptr);
  m_installThread = m_progressThread ? CreateThread(nullptr, 0, &CInstallDlg::InstallThread, this, 0, nullptr) : nullptr;
  if (!m_progressThread || !m_installThread) {
    LogSetupMessage(IDS_LOG_THREAD_FAILED, GetLastError());
    ReportInstallCompleted(kSetupFailed);
    EndDialog(IDCANCEL);
  }
  return TRUE;
}

DWORD CInstallDlg::ProgressThread(LPVOID parameter) {
  HWND bar = static_cast<HWND>(parameter);
  // Posted, never sent: the dialog's thread may be waiting for the install.
  for (int position = 0; position < kProgressSteps; ++position) {
    PostMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    Sleep(kProgressPauseMs);
  }
  PostMessageW(bar, PBM_SETPOS, kProgressSteps, 0);
  return 0;
}

DWORD CInstallDlg::InstallThread(LPVOID parameter) {
  auto* dialog = static_cast<CInstallDlg*>(parameter);
  Sleep(kSettleMs);
  InstallOutcome outcome = InstallSequence(dialog->m_hWnd);
  DWORD code = outcome == InstallOutcome::Failed ? GetLastError() : 0;
  // A failure always gives a code the dialog can tell from success.
  if (outcome == InstallOutcome::Failed && code == 0) code = kSetupUnknownError;
  dialog->m_outcome = outcome;
  PostMessageW(dialog->m_hWnd, WM_CLOSE, 0, 0);
  return code;
}

void CInstallDlg::OnClose() {
  m_progress.SetPos(kProgressEnd);
  Sleep(kSettleMs);
  DWORD code = STILL_ACTIVE;
  if (m_installThread && WaitForSingleObject(m_installThread, kInstallWaitMs) == WAIT_OBJECT_0)
    GetExitCodeThread(m_installThread, &code);
  // A restart already on its way has nothing to report; a sequence still
  // running counts as failed.
  if (code != 0 || m_outcome != InstallOutcome::Restarting)
    ReportInstallCompleted(code == 0 ? kSetupSucceeded : kSetupFailed);
  EndDialog(IDOK);
}
