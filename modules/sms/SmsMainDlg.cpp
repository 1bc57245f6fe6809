#include "SmsMainDlg.h"

#include "CbFolder.h"
#include "Io.h"
#include "Library.h"
#include "Sms.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "SmsOptionsSheet.h"
#include "SmsSettings.h"
#include "afx/CMenu.h"
#include "afx/DataExchange.h"
#include "afx/Gdi.h"
#include "afx/ModuleState.h"
#include "win32/aygshell.h"
#include "win32/modules.h"

namespace {

constexpr UINT kInputPanelSetting = 224;
constexpr COLORREF kTransparent = RGB(255, 0, 255);

}  // namespace

BEGIN_MESSAGE_MAP(CSmsMainDlg, CModuleDialog)
  ON_MESSAGE(WM_HELP, OnHelp)
  ON_COMMAND(IDC_FOLDER_LABEL, OnFolderLabel)
  ON_COMMAND(IDC_SORT_LABEL, OnSortLabel)
  ON_COMMAND(ID_SHOW_INBOX, OnShowInbox)
  ON_COMMAND(ID_SHOW_OUTBOX, OnShowOutbox)
  ON_COMMAND(ID_SHOW_CB, OnShowCellBroadcast)
  ON_COMMAND(ID_SORT_DATE, OnSortDate)
  ON_COMMAND(ID_SORT_CONTACT, OnSortContact)
  ON_COMMAND(ID_SORT_STATUS, OnSortStatus)
  ON_COMMAND(ID_SORT_ASCENDING, OnSortAscending)
  ON_COMMAND(ID_SORT_DESCENDING, OnSortDescending)
  ON_COMMAND(ID_NEW, OnNew)
  ON_COMMAND(ID_INFO, OnInfo)
  ON_COMMAND(ID_OPTIONS, OnOptions)
  ON_NOTIFY(NM_CLICK, IDC_MESSAGE_LIST, OnListClick)
  ON_NOTIFY(NM_CLICK, IDC_CB_LIST, OnListClick)
  ON_NOTIFY(LVN_KEYDOWN, IDC_MESSAGE_LIST, OnListKeyDown)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_MESSAGE_LIST, OnColumnClick)
  ON_WM_SETFOCUS()
  ON_WM_ACTIVATE()
  ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

LRESULT CSmsMainDlg::OnHelp(WPARAM, LPARAM) { return ShowSmsHelp(); }

CSmsMainDlg::CSmsMainDlg() : CModuleDialog(IDD_SMS_MAIN, nullptr) {}

CSmsMainDlg::~CSmsMainDlg() { delete m_statusImages; }

BOOL CSmsMainDlg::DestroyWindow() {
  delete m_statusImages;
  m_statusImages = nullptr;
  return CModuleDialog::DestroyWindow();
}

void CSmsMainDlg::DoDataExchange(CDataExchange* exchange) {
  CModuleDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_TICKER, m_ticker);
  DDX_Control(exchange, IDC_FOLDER_LABEL, m_folderLabel);
  DDX_Control(exchange, IDC_SORT_LABEL, m_sortLabel);
  DDX_Control(exchange, IDC_MESSAGE_LIST, m_messageList);
  DDX_Control(exchange, IDC_CB_LIST, m_cbList);
}

BOOL CSmsMainDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  if (!CreateCommandBar(IDM_MAIN_BAR, 0)) {
    OnCancel();
    return TRUE;
  }
  CenterWindow();
  Relayout();
  m_messageList.SetExtendedStyle(m_messageList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_cbList.SetExtendedStyle(m_cbList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

  m_statusImages = new CImageList;
  if (m_statusImages->Create(16, 20, ILC_COLOR | ILC_MASK, 4, 0)) {
    for (UINT id : {IDI_STATUS_OTHER, IDI_STATUS_DONE, IDI_STATUS_INCOMPLETE, IDI_STATUS_FAILED}) {
      CBitmap image;
      if (image.LoadBitmap(id)) m_statusImages->Add(&image, kTransparent);
    }
    m_messageList.SetImageList(m_statusImages, LVSIL_SMALL);
    m_cbList.SetImageList(m_statusImages, LVSIL_SMALL);
  }

  SmsSettings& settings = TheSmsSettings();
  settings.SetSort(0, 0, false);
  settings.SetSort(1, 0, false);
  ShowFolder(settings.currentFolder);
  m_ticker.ResetTicker();
  return TRUE;
}

CString CSmsMainDlg::FolderName(int folder) const {
  switch (folder) {
    case 0: return LoadSmsString(IDS_INBOX);
    case 1: return LoadSmsString(IDS_OUTBOX);
    case 2: return LoadSmsString(IDS_CELLBROADCAST);
    default: return CString();
  }
}

CString CSmsMainDlg::SortKeyName(int key) const {
  switch (key) {
    case 0: return LoadSmsString(IDS_DATE);
    case 1: return LoadSmsString(IDS_CONTACT);
    case 2: return LoadSmsString(IDS_STATUS);
    default: return CString();
  }
}

CMessageListBase& CSmsMainDlg::CurrentList() {
  if (m_currentFolder == 2) return m_cbList;
  return m_messageList;
}

void CSmsMainDlg::ShowFolder(int folder) {
  SmsSettings& settings = TheSmsSettings();
  if (folder != m_currentFolder && folder != settings.currentFolder) {
    settings.currentFolder = folder;
    SaveSmsSettings(settings);
  }
  m_currentFolder = folder;
  m_folderLabel.SetWindowText(FolderName(folder));
  m_sortLabel.SetWindowText(SortKeyName(settings.GetSortKey(folder)));
  m_messageList.ShowWindow(SW_HIDE);
  m_cbList.ShowWindow(SW_HIDE);
  if (folder < 0 || folder > 2) return;
  m_sortLabel.ShowWindow(folder == 2 ? SW_HIDE : SW_SHOW);
  CMessageListBase& list = CurrentList();
  while (list.DeleteColumn(0)) {
  }
  list.m_folder = folder;
  list.CreateColumns();
  RefreshCurrentList();
  list.ShowWindow(SW_SHOW);
}

void CSmsMainDlg::RefreshCurrentList() {
  if (m_currentFolder >= 0 && m_currentFolder <= 2) CurrentList().FillItems();
}

void CSmsMainDlg::SortBy(int key) {
  m_sortLabel.SetWindowText(SortKeyName(key));
  CurrentList().SetSortKey(key);
}

void CSmsMainDlg::SetDirection(bool ascending) { CurrentList().SetSortAscending(ascending); }

void CSmsMainDlg::Relayout() {
  // The ticker shows at the foot while it has something to scroll; the
  // lists end above it, or at the bottom of the window without it.
  CRect client;
  GetClientRect(&client);
  const bool ticker = CbTickerWanted();
  int bottom = client.bottom + 1;
  if (ticker) {
    CRect place;
    m_ticker.GetWindowRect(&place);
    ScreenToClient(&place);
    m_ticker.MoveWindow(0, client.bottom - place.Height(), client.Width(), place.Height());
    bottom = client.bottom - place.Height();
  }
  m_ticker.ShowWindow(ticker ? SW_SHOW : SW_HIDE);
  for (CMessageListBase* list : {static_cast<CMessageListBase*>(&m_messageList), static_cast<CMessageListBase*>(&m_cbList)}) {
    CRect place;
    list->GetWindowRect(&place);
    ScreenToClient(&place);
    list->MoveWindow(-1, place.top, client.Width() + 2, bottom - place.top);
  }
}

void CSmsMainDlg::OnFolderLabel() {
  CMenu menu;
  if (!menu.LoadMenu(IDM_FOLDER)) return;
  if (CMenu* popup = menu.GetSubMenu(0)) {
    m_folderLabel.SetWindowText(LoadSmsString(IDS_SHOW));
    static constexpr UINT kItems[] = {ID_SHOW_INBOX, ID_SHOW_OUTBOX, ID_SHOW_CB};
    if (m_currentFolder >= 0 && m_currentFolder <= 2) popup->CheckMenuItem(kItems[m_currentFolder], MF_BYCOMMAND | MF_CHECKED);
    CRect label, list;
    m_folderLabel.GetWindowRect(&label);
    CurrentList().GetWindowRect(&list);
    const UINT command = static_cast<UINT>(popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, label.left, list.top, this));
    m_folderLabel.SetWindowText(FolderName(m_currentFolder));
    if (command != 0) SendMessage(WM_COMMAND, command);
  }
  menu.DestroyMenu();
}

void CSmsMainDlg::OnSortLabel() {
  CMenu menu;
  if (!menu.LoadMenu(IDM_SORT)) return;
  if (CMenu* popup = menu.GetSubMenu(0)) {
    const SmsSettings& settings = TheSmsSettings();
    const int key = settings.GetSortKey(m_currentFolder);
    m_sortLabel.SetWindowText(LoadSmsString(IDS_SORT_BY));
    static constexpr UINT kKeys[] = {ID_SORT_DATE, ID_SORT_CONTACT, ID_SORT_STATUS};
    if (key >= 0 && key <= 2) popup->CheckMenuItem(kKeys[key], MF_BYCOMMAND | MF_CHECKED);
    popup->CheckMenuItem(settings.GetSortAscending(m_currentFolder) ? ID_SORT_ASCENDING : ID_SORT_DESCENDING,
                         MF_BYCOMMAND | MF_CHECKED);
    CRect label, list;
    m_sortLabel.GetWindowRect(&label);
    CurrentList().GetWindowRect(&list);
    const UINT command =
        static_cast<UINT>(popup->TrackPopupMenu(TPM_RIGHTALIGN | TPM_RETURNCMD, label.right, list.top, this));
    m_sortLabel.SetWindowText(SortKeyName(TheSmsSettings().GetSortKey(m_currentFolder)));
    if (command != 0) SendMessage(WM_COMMAND, command);
  }
  menu.DestroyMenu();
}

void CSmsMainDlg::OnNew() {
  const GSM::Result result = GSM::sms.newMessage(static_cast<const WCHAR*>(nullptr));
  if (!result.isOk()) GSM::Io::showErrorMessage(result);
  RefreshCurrentList();
}

void CSmsMainDlg::OnOptions() {
  CSmsOptionsSheet sheet(this);
  sheet.DoModal();
  Relayout();
  m_ticker.ResetTicker();
}

void CSmsMainDlg::OnInfo() {
  // The about screen lives in the product-information library; without it
  // there is nothing to show.
  using ShowAbout = INT_PTR (*)(HWND);
  if (HMODULE about = LoadLibraryW(u"Aboutbox.dll")) {
    if (auto show = reinterpret_cast<ShowAbout>(GetProcAddressW(about, u"ShowAboutDialog"))) show(m_hWnd);
    FreeLibrary(about);
  }
}

void CSmsMainDlg::OnListClick(NMHDR*, LRESULT* result) {
  CurrentList().OpenSelected();
  *result = 0;
}

void CSmsMainDlg::OnListKeyDown(NMHDR* header, LRESULT* result) {
  if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_RETURN) CurrentList().OpenSelected();
  *result = 0;
}

void CSmsMainDlg::OnColumnClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
  if (column != 0 && column != 1) return;
  const int key = column == 0 ? 2 : 1;
  SmsSettings& settings = TheSmsSettings();
  if (settings.GetSortKey(m_currentFolder) == key) {
    settings.SetSort(m_currentFolder, key, !settings.GetSortAscending(m_currentFolder));
  }
  SortBy(key);
}

void CSmsMainDlg::OnSetFocus(CWnd* old) {
  CModuleDialog::OnSetFocus(old);
  SHSipPreference(m_hWnd, SIP_FORCEDOWN);
}

void CSmsMainDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CModuleDialog::OnActivate(state, other, minimized);
  GSM::setActiveService(state != WA_INACTIVE ? GSM::cMessages : GSM::cNoService);
}

void CSmsMainDlg::OnSettingChange(UINT flags, LPCWSTR section) {
  CModuleDialog::OnSettingChange(flags, section);
  if (flags == kInputPanelSetting) Relayout();
}

void CSmsMainDlg::OnOK() {
  // Only this window closes: a compose window still open keeps the module,
  // so that no message being written is lost; the last window to go
  // reports the module idle.
  DestroyWindow();
}

void CSmsMainDlg::OnCancel() { DestroyWindow(); }

void CSmsMainDlg::PostNcDestroy() {
  CModuleDialog::PostNcDestroy();
  TheSmsApp().MainWindowGone();
  delete this;
}

void CSmsMainDlg::eventMessageStatusChanged(int32_t, GSM::Message::Status) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_messageList.m_hWnd) ShowFolder(m_messageList.m_folder == 1 ? 1 : 0);
}

void CSmsMainDlg::eventMessage(int) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Relayout();
  m_cbList.FillItems();
}

void CSmsMainDlg::eventSubscription(int, const Utilities::Range*, int, const Utilities::Range*) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Relayout();
  m_cbList.FillItems();
}

void CSmsMainDlg::eventMainPreferencesChanged() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Relayout();
}
