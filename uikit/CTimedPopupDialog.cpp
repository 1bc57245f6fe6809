/*
 * Shows one dialog window for a limited time. ShowTimed creates it on the first call and restarts
 * the timer on each; OK, cancel, time-out and loss of activation all end in OnCancel, which hides
 * it.
 */
#include "CTimedPopupDialog.h"

namespace {
constexpr UINT_PTR kHideTimer = 1;
}

BEGIN_MESSAGE_MAP(CTimedPopupDialog, CDialog)
  ON_WM_TIMER()
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CTimedPopupDialog::CTimedPopupDialog(CWnd* parent) : CDialog(0u, parent) {}

bool CTimedPopupDialog::ShowTimed(UINT templateId, UINT milliseconds, CWnd* parent) {
  // Template and parent count only until a creation succeeds; later calls reuse that window.
  if (!m_bCreated) {
    if (!Create(templateId, parent)) return false;
    m_bCreated = true;
  }
  KillPopupTimer();
  m_nTimer = SetTimer(kHideTimer, milliseconds);
  if (!m_nTimer) return false;
  ShowWindow(SW_SHOW);
  return true;
}

void CTimedPopupDialog::KillPopupTimer() {
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
}

BOOL CTimedPopupDialog::OnInitDialog() {
  m_bFullScreen = FALSE;
  CDialog::OnInitDialog();
  CenterWindow();
  return TRUE;
}

void CTimedPopupDialog::OnOK() { OnCancel(); }

// Hidden, not ended: the next ShowTimed shows the same window again.
void CTimedPopupDialog::OnCancel() {
  // Stopped first, since hiding can deactivate the window and enter OnCancel again.
  KillPopupTimer();
  ShowWindow(SW_HIDE);
}

void CTimedPopupDialog::OnTimer(UINT_PTR) { OnCancel(); }

void CTimedPopupDialog::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CDialog::OnActivate(state, other, minimized);
  if (state == WA_INACTIVE) OnCancel();
}
