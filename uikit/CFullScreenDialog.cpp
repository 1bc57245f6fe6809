#include "CFullScreenDialog.h"

CFullScreenDialog::CFullScreenDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {
  m_bFullScreen = FALSE;
}

void CFullScreenDialog::PreInitDialog() {
  m_nFlags &= ~WF_CONTINUEMODAL;
  CDialog::PreInitDialog();
}

BOOL CFullScreenDialog::OnInitDialog() {
  m_nFlags |= WF_CONTINUEMODAL;
  CDialog::OnInitDialog();
  return TRUE;
}
