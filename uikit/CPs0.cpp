#include "CPs0.h"

#include "HiddenOwner.h"
#include "afx/CWinApp.h"
#include "win32/tabctrl.h"

namespace {

constexpr int kTabControlId = 0x3020;
constexpr int kSheetVersion = 0x20C;
// The dialog style that asks the modal loop for no idle messages.
constexpr DWORD kNoIdleMessageStyle = 0x100;
// The sheet's text holds up to 256 characters, as the platform's title
// buffer does.
constexpr int kWindowTextMax = 256;

}  // namespace

IMPLEMENT_DYNAMIC(CPs0, CPropertySheet)

CPs0::CPs0() = default;
CPs0::CPs0(LPCWSTR caption, CWnd* parent, UINT firstPage) : CPropertySheet(caption, parent, firstPage) {}
CPs0::CPs0(UINT captionId, CWnd* parent, UINT firstPage) : CPropertySheet(captionId, parent, firstPage) {}

CPs0::~CPs0() {
  if (m_hWnd) DestroyWindow();
  DestroyHiddenOwner(m_pOwner);
}

void CPs0::PrepareModeless(DWORD style, DWORD exStyle) {
  if (style == static_cast<DWORD>(-1)) style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
  // The callback runs before the sheet's object has its window: the style
  // goes through the thread's state, so a sheet is made by the thread that
  // shows it.
  AFX_THREAD_STATE* state = AfxGetThreadState();
  state->m_dwPropStyle = style;
  state->m_dwPropExStyle = exStyle;
  BuildPropPageArray();
  m_bModeless = TRUE;
  m_psh.dwFlags |= PSH_MODELESS | PSH_USECALLBACK;
  m_psh.pfnCallback = PropSheetCallback;
}

BOOL CPs0::Create(CWnd* parent, DWORD style, DWORD exStyle) {
  m_pParentWnd = parent;
  m_psh.hwndParent = parent ? parent->m_hWnd : nullptr;
  PrepareModeless(style, exStyle);
  return createSheet() ? TRUE : FALSE;
}

BOOL CPs0::CreateWithOwner(DWORD style, DWORD exStyle) {
  m_pOwner = CreateHiddenOwner();
  if (!m_pOwner) return FALSE;
  if (Create(m_pOwner, style, exStyle)) {
    // The owner, never shown, stands where the sheet was made: its top is
    // the one the sheet keeps.
    CRect place;
    GetWindowRect(&place);
    m_pOwner->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
  }
  DestroyHiddenOwner(m_pOwner);
  return FALSE;
}

void CPs0::KeepAtOwnersTop(const WINDOWPOS* position) {
  if (!position || (position->flags & SWP_NOMOVE) || !m_pOwner || !m_pOwner->m_hWnd || !m_hWnd) return;
  CRect owner;
  m_pOwner->GetWindowRect(&owner);
  if (position->y == owner.top) return;
  SetWindowPos(nullptr, position->x, owner.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CPs0::ShowSheet(CWnd* parent, DWORD style, DWORD exStyle) {
  if (!m_hWnd && !Create(parent, style, exStyle)) return FALSE;
  ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CPs0::ShowOwnedSheet(DWORD style, DWORD exStyle) {
  if (!m_hWnd && !CreateWithOwner(style, exStyle)) return FALSE;
  ShowWindow(SW_SHOW);
  return TRUE;
}

int CPs0::PropSheetCallback(HWND window, UINT message, LPARAM parameter) {
  switch (message) {
    case PSCB_INITIALIZED:
      if (HWND tab = ::GetDlgItem(window, kTabControlId)) {
        SetWindowLongW(tab, GWL_STYLE, GetWindowLongW(tab, GWL_STYLE) | TCS_BOTTOM);
      }
      break;
    case PSCB_PRECREATE: {
      AFX_THREAD_STATE* state = AfxGetThreadState();
      auto* frame = reinterpret_cast<DLGTEMPLATE*>(parameter);
      frame->style = state->m_dwPropStyle;
      frame->dwExtendedStyle = state->m_dwPropExStyle;
      break;
    }
    case PSCB_GETVERSION:
      return kSheetVersion;
    case PSCB_GETTITLE: {
      WCHAR text[kWindowTextMax + 1] = {};
      GetWindowTextW(window, text, kWindowTextMax + 1);
      WCHAR* colon = text;
      while (*colon && *colon != u':') ++colon;
      if (!*colon) break;
      // The title buffer holds PSH_TITLE_MAX characters with its zero; a
      // longer page title is cut rather than written past it.
      auto* title = reinterpret_cast<WCHAR*>(parameter);
      int n = 0;
      for (const WCHAR* from = colon + 1; *from && n < PSH_TITLE_MAX - 1; ++from) title[n++] = *from;
      title[n] = 0;
      *colon = 0;
      SetWindowTextW(window, text);
      break;
    }
    default:
      break;
  }
  return 0;
}

INT_PTR CPs0::RunModal() {
  CWinApp* app = AfxGetApp();
  if (app) app->EnableModeless(FALSE);
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  CWnd* topLevel = parent && parent->m_hWnd ? parent->GetTopLevelParent() : nullptr;
  HWND top = topLevel ? topLevel->m_hWnd : nullptr;
  bool topDisabled = false;
  if (top && ::IsWindowEnabled(top)) {
    ::EnableWindow(top, FALSE);
    topDisabled = true;
  }

  m_pOwner = CreateHiddenOwner();
  if (!m_pOwner) {
    // Nothing ran: the program is left as it was found, enabled and with
    // modeless windows allowed.
    if (topDisabled) ::EnableWindow(top, TRUE);
    if (app) app->EnableModeless(TRUE);
    return 0;
  }
  m_psh.hwndParent = m_pOwner->m_hWnd;
  bool ownerDisabled = false;
  if (m_pOwner->IsWindowEnabled()) {
    m_pOwner->EnableWindow(FALSE);
    ownerDisabled = true;
  }
  if (CWnd* capture = CWnd::GetCapture()) capture->SendMessage(WM_CANCELMODE);

  m_nFlags |= WF_CONTINUEMODAL;
  m_nModalResult = 0;
  CWnd* realParent = m_pParentWnd;
  m_pParentWnd = nullptr;
  PrepareModeless(static_cast<DWORD>(-1), 0);
  m_psh.hwndParent = m_pOwner->m_hWnd;
  HWND made = createSheet();
  m_psh.dwFlags &= ~PSH_MODELESS;
  m_bModeless = FALSE;
  m_pParentWnd = realParent;
  if (!made) m_nFlags &= ~WF_CONTINUEMODAL;

  int result = m_nModalResult;
  if (m_nFlags & WF_CONTINUEMODAL) {
    DWORD flags = MLF_SHOWONIDLE;
    if (GetStyle() & kNoIdleMessageStyle) flags |= MLF_NOIDLEMSG;
    RunModalLoop(flags);
    result = m_nModalResult;
  }
  m_nFlags &= ~WF_CONTINUEMODAL;

  if (m_hWnd) {
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  if (ownerDisabled) m_pOwner->EnableWindow(TRUE);
  if (m_hWnd && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(m_pOwner->m_hWnd);
  DestroyWindow();
  if (app) app->EnableModeless(TRUE);
  if (topDisabled) ::EnableWindow(top, TRUE);
  DestroyHiddenOwner(m_pOwner);
  return result;
}

void CPs0::PostNcDestroy() { DestroyHiddenOwner(m_pOwner); }
