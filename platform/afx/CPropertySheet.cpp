// Property sheets and pages of the class library.
#include "afx/CPropertySheet.h"

#include "ModalOwner.h"
#include "ThreadState.h"
#include "afx/CWinApp.h"
#include "hdk/ModalResponders.h"
#include "hdk/TitleBar.h"

// Runs property sheets on the Win32 control while keeping a C++ object behind the frame and its
// pages. The sheet copies the pages' PROPSHEETPAGEW records into one array, fills its header and
// calls PropertySheetW. Creation hooks, armed just before the frame or a page's dialog is made,
// tie the new window to its object. Notifications come back through the page's OnNotify, which
// calls the virtual handlers and notes OK or Cancel in the sheet's m_nModalResult. DoModal makes a
// modeless sheet, runs the library's modal loop over it and returns that result.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

// Pages.

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId) {
  construct(MAKEINTRESOURCEW(templateId), captionId);
}

CPropertyPage::CPropertyPage(LPCWSTR templateName, UINT captionId) : CDialog(templateName) {
  construct(templateName, captionId);
}

void CPropertyPage::construct(LPCWSTR templateName, UINT captionId) {
  m_psp.dwSize = sizeof(PROPSHEETPAGEW);
  m_psp.dwFlags = PSP_USECALLBACK;
  m_psp.hInstance = AfxGetResourceHandle();
  m_psp.pszTemplate = templateName;
  m_psp.pfnDlgProc = AfxDlgProc;
  // The sheet works from copies of this record, so lParam is what leads pageCallback back to the
  // page object.
  m_psp.lParam = reinterpret_cast<LPARAM>(this);
  m_psp.pfnCallback = pageCallback;
  // Without a caption id the tab takes its title from the dialog template. With one, pszTitle
  // points into m_caption, which must therefore not change while the record is in use.
  if (captionId) {
    CString caption;
    caption.LoadString(captionId);
    m_caption = caption.str();
    m_psp.pszTitle = m_caption.c_str();
    m_psp.dwFlags |= PSP_USETITLE;
  }
}

UINT CPropertyPage::pageCallback(HWND, UINT message, PROPSHEETPAGEW* record) {
  // The page's dialog is made next: its object takes it from the start.
  if (message == PSPCB_CREATE) AfxHookWindowCreate(reinterpret_cast<CPropertyPage*>(record->lParam));
  // Nonzero lets the page be made; a zero answer to PSPCB_CREATE would refuse it.
  return 1;
}

BOOL CPropertyPage::OnSetActive() {
  if (m_bFirstSetActive) {
    m_bFirstSetActive = false;
  } else {
    UpdateData(FALSE);
  }
  return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(BOOL changed) {
  HWND sheet = ::GetParent(m_hWnd);
  if (sheet) SendMessageW(sheet, changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

CPropertySheet* CPropertyPage::GetSheet() const {
  CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
  return DYNAMIC_DOWNCAST(CPropertySheet, parent);
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // Page notifications come from the parent sheet itself; what the page's own controls send goes
  // to CDialog.
  if (!header || header->hwndFrom != ::GetParent(m_hWnd)) return CDialog::OnNotify(wParam, lParam, result);
  // The handlers say TRUE for consent, but the sheet reads a nonzero answer to these codes as
  // refusal, so an OnKillActive of TRUE has to go out as FALSE.
  switch (header->code) {
    case PSN_SETACTIVE:
      *result = OnSetActive() ? 0 : -1;
      break;
    case PSN_KILLACTIVE:
      *result = OnKillActive() ? FALSE : TRUE;
      break;
    case PSN_APPLY:
      // However OK was pressed (button, title bar, PSM_PRESSBUTTON), a modal
      // run ends with IDOK.
      if (CPropertySheet* sheet = GetSheet(); sheet && reinterpret_cast<PSHNOTIFY*>(header)->lParam) {
        // lParam is nonzero for OK and zero for Apply, so Apply leaves the result as it was.
        sheet->m_nModalResult = IDOK;
      }
      *result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
      break;
    case PSN_RESET:
      // Also replaces an IDOK left behind when a page's OnApply refused the OK and the user then
      // cancelled.
      if (CPropertySheet* sheet = GetSheet()) sheet->m_nModalResult = IDCANCEL;
      OnReset();
      break;
    case PSN_QUERYCANCEL:
      *result = OnQueryCancel() ? FALSE : TRUE;
      break;
    default:
      return CDialog::OnNotify(wParam, lParam, result);
  }
  // The sheet may read the answer where a dialog procedure leaves it.
  SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, *result);
  return TRUE;
}

// Sheets.

CPropertySheet::CPropertySheet() { construct(nullptr, 0, nullptr, 0); }

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage) {
  construct(nullptr, captionId, parent, selectPage);
}

CPropertySheet::CPropertySheet(LPCWSTR caption, CWnd* parent, UINT selectPage) {
  construct(caption, 0, parent, selectPage);
}

void CPropertySheet::construct(LPCWSTR caption, UINT captionId, CWnd* parent, UINT selectPage) {
  m_psh.dwSize = sizeof(PROPSHEETHEADERW);
  m_psh.nStartPage = selectPage;
  m_pParentWnd = parent;
  if (captionId) {
    m_strCaption.LoadString(captionId);
  } else if (caption) {
    m_strCaption = caption;
  }
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  // Only the pointer is stored and RemovePage deletes nothing, so the caller keeps the page alive
  // while it is listed.
  m_pages.push_back(page);
  if (!m_hWnd) return;
  HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page->m_psp);
  // A sheet that accepts the handle owns it from then on; a refused one must be destroyed here.
  if (handle && !SendMessage(PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(handle))) DestroyPropertySheetPage(handle);
}

void CPropertySheet::RemovePage(CPropertyPage* page) {
  int index = GetPageIndex(page);
  if (index >= 0) RemovePage(index);
}

void CPropertySheet::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  if (m_hWnd) SendMessage(PSM_REMOVEPAGE, static_cast<WPARAM>(index));
  m_pages.erase(m_pages.begin() + index);
}

int CPropertySheet::GetPageCount() const { return static_cast<int>(m_pages.size()); }

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const {
  for (size_t i = 0; i < m_pages.size(); ++i) {
    if (m_pages[i] == page) return static_cast<int>(i);
  }
  return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
  if (!m_hWnd) return GetPage(static_cast<int>(m_psh.nStartPage));
  CWnd* page = CWnd::FromHandlePermanent(PropSheet_GetCurrentPageHwnd(m_hWnd));
  return DYNAMIC_DOWNCAST(CPropertyPage, page);
}

int CPropertySheet::GetActiveIndex() const {
  if (!m_hWnd) return static_cast<int>(m_psh.nStartPage);
  HWND page = PropSheet_GetCurrentPageHwnd(m_hWnd);
  return page ? static_cast<int>(SendMessage(PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page))) : -1;
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (!m_hWnd) {
    m_psh.nStartPage = static_cast<UINT>(index);
    return TRUE;
  }
  BOOL done = static_cast<BOOL>(SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(index)));
  // A page that could not be made leaves no object waiting for a window.
  AfxUnhookWindowCreate();
  return done;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) {
  int index = GetPageIndex(page);
  return index >= 0 ? SetActivePage(index) : FALSE;
}

void CPropertySheet::SetTitle(LPCWSTR title) {
  m_strCaption = title;
  if (m_hWnd) SendMessage(PSM_SETTITLEW, 0, reinterpret_cast<LPARAM>(m_strCaption.GetString()));
}

CWnd* CPropertySheet::GetTabControl() const {
  return CWnd::FromHandle(PropSheet_GetTabControl(m_hWnd));
}

void CPropertySheet::BuildPropPageArray() {
  m_records.clear();
  // With PSH_PROPSHEETPAGE the header points at one unbroken array of records, hence the copies.
  // The vector must not grow after data() is taken below, or ppsp would point at freed memory.
  for (CPropertyPage* page : m_pages) m_records.push_back(page->m_psp);
  m_psh.dwSize = sizeof(PROPSHEETHEADERW);
  m_psh.dwFlags |= PSH_PROPSHEETPAGE;
  // nStartPage shares a union with a page name; clearing the flag makes the sheet read it as an
  // index.
  m_psh.dwFlags &= ~PSH_USEPSTARTPAGE;
  m_psh.hInstance = AfxGetResourceHandle();
  m_psh.pszCaption = m_strCaption;
  m_psh.nPages = static_cast<UINT>(m_records.size());
  m_psh.ppsp = m_records.data();
  m_psh.hwndParent = m_pParentWnd ? m_pParentWnd->m_hWnd : m_psh.hwndParent;
}

int CPropertySheet::PropSheetCallback(HWND, UINT message, LPARAM parameter) {
  if (message == PSCB_PRECREATE) {
    // The callback is handed no sheet object, so the wanted styles are left in the thread's state
    // before the frame is made.
    AFX_THREAD_STATE* state = AfxGetThreadState();
    auto* frame = reinterpret_cast<DLGTEMPLATE*>(parameter);
    frame->style = state->m_dwPropStyle;
    frame->dwExtendedStyle = state->m_dwPropExStyle;
  }
  return 0;
}

HWND CPropertySheet::createSheet() {
  AfxHookWindowCreate(this);
  INT_PTR made = PropertySheetW(&m_psh);
  // A false answer means no window took the object, so its end-of-window step is run here, as no
  // WM_NCDESTROY will do it.
  if (!AfxUnhookWindowCreate()) PostNcDestroy();
  return made == 0 || made == -1 ? nullptr : m_hWnd;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle) {
  if (style == static_cast<DWORD>(-1)) style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
  AFX_THREAD_STATE* state = AfxGetThreadState();
  state->m_dwPropStyle = style;
  state->m_dwPropExStyle = exStyle;
  m_bModeless = TRUE;
  if (parent) m_pParentWnd = parent;
  m_psh.dwFlags |= PSH_MODELESS | PSH_USECALLBACK;
  if (!m_psh.pfnCallback) m_psh.pfnCallback = PropSheetCallback;
  BuildPropPageArray();
  return createSheet() ? TRUE : FALSE;
}

INT_PTR CPropertySheet::DoModal() {
  afx::ModalOwner owner(m_pParentWnd);
  // Made modeless and run by the class library's own loop, as a modal
  // dialog is.
  DWORD flags = m_psh.dwFlags;
  m_psh.dwFlags |= PSH_MODELESS;
  // A sheet's callback makes the frame with what the thread's state holds:
  // a modal sheet has the default frame, with the title bar's OK that ends
  // it, whatever a modeless sheet made before left there.
  AFX_THREAD_STATE* state = AfxGetThreadState();
  state->m_dwPropStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION;
  state->m_dwPropExStyle = WS_EX_CAPTIONOKBTN;
  BuildPropPageArray();
  // Replaces the parent that BuildPropPageArray has just set, so the order of these two lines
  // matters.
  m_psh.hwndParent = owner.window();
  // Preset before creation: a run that ends with no answer recorded counts as cancelled.
  m_nModalResult = IDCANCEL;
  // Raised before creation, so that an end requested while the sheet is being made clears it and
  // the loop is not entered.
  m_nFlags |= WF_CONTINUEMODAL;
  if (createSheet()) {
    if (m_nFlags & WF_CONTINUEMODAL) RunModalLoop(MLF_SHOWONIDLE);
    // As a modal dialog: the owner takes the activation back first.
    owner.restore(m_hWnd);
    if (m_hWnd) {
      SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
  } else {
    m_nModalResult = -1;
  }
  m_nFlags &= ~WF_CONTINUEMODAL;
  // PSH_MODELESS was for this run alone; the caller's flags come back for the next use.
  m_psh.dwFlags = flags;
  owner.restore(m_hWnd);
  DestroyWindow();
  return m_nModalResult;
}

// OK and Cancel do not destroy a modeless sheet; it only stops having a current page. The loop
// watches for that, and DoModal destroys the window afterwards.
BOOL CPropertySheet::ContinueModal() {
  if (!CWnd::ContinueModal()) return FALSE;
  // OK or Cancel has closed the sheet's pages: the run is over.
  return PropSheet_GetCurrentPageHwnd(m_hWnd) ? TRUE : FALSE;
}

BOOL CPropertySheet::OfferModalTurn() {
  CString caption;
  GetWindowText(caption);
  hdk::ModalDialogRequest request{m_hWnd, ::GetParent(m_hWnd), 0, caption.str(), [this](INT_PTR result) {
                                    // Both steps are needed: DoModal returns m_nModalResult and
                                    // ignores the value RunModalLoop gives.
                                    m_nModalResult = static_cast<int>(result);
                                    EndModalLoop(static_cast<int>(result));
                                  }};
  return hdk::offerModalDialog(request) ? TRUE : FALSE;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if (id == IDOK || id == IDCANCEL) m_nModalResult = static_cast<int>(id);
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CPropertySheet::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  // OK and Cancel are the sheet's own; everything else is the page's first.
  if (id != IDOK && id != IDCANCEL) {
    CPropertyPage* page = GetActivePage();
    if (page && page->m_hWnd && page->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  }
  return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* message) {
  // WM_KEYDOWN, WM_KEYUP and WM_CHAR lie in this range; WM_SYSKEYDOWN lies above it and is left
  // alone, as is mouse input.
  if (message->message < WM_KEYDOWN || message->message > WM_CHAR) return FALSE;
  return SendMessage(PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(message)) ? TRUE : FALSE;
}
