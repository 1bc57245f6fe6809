#include "VoiceSettingsSheet.h"

#include "Folders.h"
#include "Io.h"
#include "PhoneWindow.h"
#include "Preferences.h"
#include "VoiceApp.h"
#include "VoiceSettingsIds.h"
#include "afx/CWinApp.h"
#include "win32/aygshell.h"
#include "win32/tabctrl.h"

namespace {

// Kept while the module is loaded: the sheet reopens where it was left.
int lastPageIndex = 0;

CString SheetCaption() { return LoadText(IDS_SHEET_WINDOW) + u":" + LoadText(IDS_VOICE_SETTINGS); }

}  // namespace

BEGIN_MESSAGE_MAP(CVoiceSettingsSheet, CPs0)
  ON_WM_DESTROY()
  ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CVoiceSettingsSheet::CVoiceSettingsSheet(CPhoneWindow* phone)
    : CPs0(static_cast<LPCWSTR>(SheetCaption()), phone),
      m_pPhone(phone),
      m_ringer(this),
      m_autoredial(this),
      m_voicemail(this),
      m_skin(this),
      m_security(this),
      m_dialing(this),
      m_favorites(this),
      m_frequencies(this) {
  // Help asked for while the settings show opens their own topic.
  CWinApp* app = AfxGetApp();
  m_savedHelpPath = app->m_pszHelpFilePath;
  m_helpPath = GetHelpLink(u"VoiceSettings");
  if (m_helpPath) app->m_pszHelpFilePath = m_helpPath;
  AddPage(&m_ringer);
  AddPage(&m_autoredial);
  AddPage(&m_voicemail);
  AddPage(&m_skin);
  AddPage(&m_security);
  AddPage(&m_dialing);
  AddPage(&m_favorites);
  AddPage(&m_frequencies);
  const int last = lastPageIndex;
  SetActivePage(last >= 0 && last < GetPageCount() ? last : 0);
}

CVoiceSettingsSheet::~CVoiceSettingsSheet() {
  AfxGetApp()->m_pszHelpFilePath = m_savedHelpPath;
  delete[] m_helpPath;
  m_helpPath = nullptr;
  // The pages store their controls as their windows go.
  if (m_hWnd) DestroyWindow();
  GSM::Result result = GSM::Preferences::endEdit();
  if (!result.isOk()) GSM::Io::showErrorMessage(result);
}

BOOL CVoiceSettingsSheet::CreateView() { return Create(m_pPhone, WS_CHILD | WS_VISIBLE, 0); }

int CVoiceSettingsSheet::LastPageIndex() { return lastPageIndex; }

void CVoiceSettingsSheet::SetMenuBar(UINT menuBarId, UINT buttonsId) { m_pPhone->SetMenuBar(menuBarId, buttonsId); }

void CVoiceSettingsSheet::PressOk() { m_pPhone->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, 1), 0); }

void CVoiceSettingsSheet::OnDestroy() {
  const int active = GetActiveIndex();
  if (active >= 0) lastPageIndex = active;
  CPs0::OnDestroy();
}

void CVoiceSettingsSheet::OnWindowPosChanged(WINDOWPOS* position) {
  CPs0::OnWindowPosChanged(position);
  CPropertyPage* page = GetActivePage();
  if (!page) page = GetPage(lastPageIndex);
  if (!page || !page->m_hWnd) return;
  CWnd* tabs = GetTabControl();
  CRect client;
  GetClientRect(&client);
  CRect tab(0, 0, 0, 0);
  if (tabs && tabs->m_hWnd) tabs->SendMessage(TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  // The page runs down to the tabs along the bottom, which end one pixel
  // below the client area so that their top line meets the page.
  CRect place;
  page->GetWindowRect(&place);
  ScreenToClient(&place);
  page->MoveWindow(place.left, place.top, place.Width(), client.bottom - tab.Height() - 2 - place.top, TRUE);
  if (tabs && tabs->m_hWnd) {
    CRect tabPlace;
    tabs->GetWindowRect(&tabPlace);
    ScreenToClient(&tabPlace);
    tabs->MoveWindow(tabPlace.left, tabPlace.top, tabPlace.Width(), client.bottom + 1 - tabPlace.top, TRUE);
  }
  Invalidate();
  UpdateWindow();
}

BEGIN_MESSAGE_MAP(CVoiceSettingsPage, CPropertyPage)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CVoiceSettingsPage::OnSetActive() {
  if (!CPropertyPage::OnSetActive()) return FALSE;
  PutUp(m_menuBarId, m_inputPanel);
  return TRUE;
}

void CVoiceSettingsPage::OnDestroy() {
  Store();
  CPropertyPage::OnDestroy();
}

void CVoiceSettingsPage::PutUp(UINT menuBarId, int inputPanel, HWND window) {
  m_pSheet->SetMenuBar(menuBarId, 0);
  SHSipPreference(window ? window : m_pSheet->m_hWnd, static_cast<SIPSTATE>(inputPanel));
}

void SelectAllText(CEdit& edit) {
  edit.SetSel(0, -1);
  edit.SendMessage(EM_SCROLLCARET);
}

CWnd* OpenVoiceSettings(CPhoneWindow* phone) {
  auto* sheet = new CVoiceSettingsSheet(phone);
  if (!sheet->CreateView()) {
    delete sheet;
    return nullptr;
  }
  return sheet;
}
