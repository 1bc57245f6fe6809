// Dialogs of the class library.
#include "afx/CDialog.h"

#include "ModalOwner.h"
#include "ThreadState.h"
#include "afx/CWinApp.h"
#include "hdk/ModalResponders.h"

#ifndef DS_NOIDLEMSG
#define DS_NOIDLEMSG 0x100u
#endif
// The input panel's setting change.
constexpr UINT kSettingInputPanel = 224;

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

INT_PTR AfxDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  CWnd* object = CWnd::FromHandlePermanent(window);
  CDialog* dialog = DYNAMIC_DOWNCAST(CDialog, object);
  if (!dialog) return TRUE;
  AFX_MANAGE_STATE(dialog->m_pModuleState);
  auto& state = afx::threadState();
  MSG previous = state.lastMessage;
  state.lastMessage = MSG{window, message, wParam, lParam, 0, {0, 0}};
  dialog->PreInitDialog();
  BOOL result = dialog->OnInitDialog();
  state.lastMessage = previous;
  return result;
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEW(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent) {}

CDialog::CDialog(LPCWSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

HWND CDialog::createWindow(HWND parent) {
  AfxHookWindowCreate(this);
  HWND window = CreateDialogParamW(AfxGetResourceHandle(), m_lpszTemplateName, parent, AfxDlgProc, 0);
  if (!AfxUnhookWindowCreate()) PostNcDestroy();
  return window;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) { return Create(MAKEINTRESOURCEW(templateId), parent); }

BOOL CDialog::Create(LPCWSTR templateName, CWnd* parent) {
  m_lpszTemplateName = templateName;
  if (IS_INTRESOURCE(templateName)) m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(templateName));
  if (parent) m_pParentWnd = parent;
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  return createWindow(owner) ? TRUE : FALSE;
}

INT_PTR CDialog::DoModal() {
  afx::ModalOwner owner(m_pParentWnd);
  m_nModalResult = -1;
  m_nFlags |= WF_CONTINUEMODAL;
  if (createWindow(owner.window())) {
    if (m_nFlags & WF_CONTINUEMODAL) {
      DWORD flags = MLF_SHOWONIDLE;
      if (GetStyle() & DS_NOIDLEMSG) flags |= MLF_NOIDLEMSG;
      RunModalLoop(flags);
    }
    // The owner takes the activation back before the dialog hides: hidden
    // while its owner is still disabled, the dialog would pass the activation
    // to the topmost other window.
    owner.restore(m_hWnd);
    if (m_hWnd) {
      SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
  }
  m_nFlags &= ~WF_CONTINUEMODAL;
  owner.restore(m_hWnd);
  DestroyWindow();
  return m_nModalResult;
}

void CDialog::EndDialog(int result) {
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(result);
  ::EndDialog(m_hWnd, result);
}

void CDialog::PreInitDialog() {}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  // The handheld shows modal dialogs over the whole screen.
  if ((m_nFlags & WF_CONTINUEMODAL) && !(GetStyle() & WS_CHILD)) LayOutFullScreen();
  return TRUE;
}

void CDialog::LayOutFullScreen() {
  int top = GetSystemMetrics(SM_CYCAPTION);
  MoveWindow(0, top, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - top, TRUE);
}

void CDialog::OnSettingChange(UINT flags, LPCWSTR section) {
  if (flags == kSettingInputPanel && m_bFullScreen && (m_nFlags & WF_CONTINUEMODAL) && !(GetStyle() & WS_CHILD)) {
    LayOutFullScreen();
  }
  CWnd::OnSettingChange(flags, section);
}

BOOL CDialog::OfferModalTurn() {
  CString caption;
  GetWindowText(caption);
  uint32_t templateId =
      IS_INTRESOURCE(m_lpszTemplateName) ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_lpszTemplateName)) : 0;
  hdk::ModalDialogRequest request{m_hWnd, ::GetParent(m_hWnd), templateId, caption.str(),
                                  [this](INT_PTR result) { EndDialog(static_cast<int>(result)); }};
  return hdk::offerModalDialog(request) ? TRUE : FALSE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* message) {
  // Keys and the pen go through the dialog manager (Tab, Enter, Escape).
  bool input = (message->message >= WM_KEYDOWN && message->message <= WM_CHAR + 6) ||
               (message->message >= WM_MOUSEMOVE && message->message <= WM_LBUTTONDBLCLK);
  if (!input || !m_hWnd) return FALSE;
  return ::IsDialogMessageW(m_hWnd, message);
}

BOOL CDialog::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  // Commands nobody in the dialog takes go to the application.
  if (code != CN_COMMAND) return FALSE;
  CWinApp* app = AfxGetApp();
  return app ? app->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
}
