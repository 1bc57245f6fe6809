#include "SimSheet.h"

#include "CCategoryDialog.h"
#include "ContactRules.h"
#include "HiddenOwner.h"
#include "Phone.h"
#include "PhoneBookIds.h"
#include "PhoneBookModule.h"
#include "SimPhoneBook.h"
#include "afx/CString.h"
#include "afx/CWinApp.h"
#include "afx/ModuleState.h"
#include "hdk/TitleBar.h"
#include "win32/cursor.h"
#include "hdk/Text.h"
#include "win32/kernel.h"
#include "win32/strings.h"
#include "win32/messagebox.h"

namespace {

constexpr UINT kPrivateMessage = 0x8000;
// The library's device status while the handheld goes to sleep.
constexpr int kDeviceStatusSuspending = 8;
constexpr int kSimFolderUsable = 2;
constexpr int kSimFolderRead = 3;
constexpr int kSimFolderNoPhoneBook = 4;

int Tell(HWND owner, UINT stringId, UINT style) {
  CString text;
  text.LoadString(stringId);
  CString caption;
  caption.LoadString(IDS_SIM_PHONEBOOK);
  return MessageBoxW(owner, text, caption, style);
}

}  // namespace

// ---- Progress ------------------------------------------------------------------

BOOL CSimProgressDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bar.SubclassDlgItem(IDC_SIM_PROGRESS_BAR, this);
  m_bar.SetRange32(0, 0);
  return TRUE;
}

void CSimProgressDialog::eventSimEntryProcessed(int done, int total) {
  // The library's events reach the module from the main program's loop:
  // the texts and dialogs are the module's own.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_done = done;
  m_total = total;
  if (!m_bar.m_hWnd) return;
  m_bar.SetRange32(0, total);
  m_bar.SetPos(done);
}

void CSimProgressDialog::eventSimCompletion(GSM::Result&) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The pages answer a completion only while they show; however the job
  // ends, the input is given back.
  if (TheModule().progress == this) HideProgress();
}

void CSimProgressDialog::PostNcDestroy() {
  if (TheModule().progress == this) TheModule().progress = nullptr;
  delete this;
}

void ShowProgress(bool finishVisibly) {
  PhoneBookModule& module = TheModule();
  if (module.progress == nullptr) {
    auto* progress = new CSimProgressDialog();
    if (!progress->Create(CSimProgressDialog::IDD_SIM_PROGRESS_ID, nullptr)) {
      delete progress;
      return;
    }
    module.progress = progress;
  }
  module.progress->m_finishVisibly = finishVisibly;
  module.progress->ShowWindow(SW_SHOW);
  module.progress->UpdateWindow();
  module.progress->SetCapture();
}

void HideProgress() {
  PhoneBookModule& module = TheModule();
  CSimProgressDialog* progress = module.progress;
  if (progress == nullptr) return;
  module.progress = nullptr;
  if (CWnd::GetCapture() == progress) ReleaseCapture();
  if (progress->m_finishVisibly && !module.record.Exiting() && progress->m_total > 10 &&
      progress->m_done < progress->m_total - 10) {
    // A job that ends early still shows its bar full for a moment.
    progress->eventSimEntryProcessed(progress->m_total, progress->m_total);
    progress->UpdateWindow();
    Sleep(500);
  }
  progress->DestroyWindow();
}

void StartSimJob(bool finishVisibly, GSM::Result (*job)()) {
  ShowProgress(finishVisibly);
  // A job that cannot start shows nothing but gives the input back.
  if (!job().isOk()) HideProgress();
}

// ---- Lists -----------------------------------------------------------------------

CSimListCtrl::~CSimListCtrl() {
  if (m_smallFont != nullptr) DeleteObject(m_smallFont);
}

void CSimListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  if (m_smallFont == nullptr) {
    LOGFONTW font{};
    font.lfHeight = 12;
    font.lfWeight = FW_NORMAL;
    lstrcpyW(font.lfFaceName, u"Tahoma");
    m_smallFont = CreateFontIndirectW(&font);
  }
  HDC dc = item->hDC;
  RECT row = item->rcItem;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  FillRect(dc, &row, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const int index = static_cast<int>(item->itemID);
  std::u16string number = std::u16string(u"") + u"";
  {
    CString text;
    text.Format(u"%d", index + 1);
    number = static_cast<const WCHAR*>(text);
  }
  HGDIOBJ old = m_smallFont != nullptr ? SelectObject(dc, m_smallFont) : nullptr;
  RECT numberBox{row.left + 1, row.top + 2, row.left + 16, row.bottom};
  DrawTextW(dc, number.c_str(), -1, &numberBox, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (old != nullptr) SelectObject(dc, old);
  GSM::Contact* contact = ContactAt(index);
  if (contact == nullptr) return;
  const WCHAR* name = contact->getName(3, 0, false, nullptr);
  const std::u16string fittedName = FitWithEllipsis(dc, name != nullptr ? name : u"", 108);
  RECT nameBox{row.left + 19, row.top, row.left + 19 + 108, row.bottom};
  DrawTextW(dc, fittedName.c_str(), -1, &nameBox, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  const std::u16string fittedNumber = FitWithEllipsis(dc, phonebook::DefaultNumber(contact), 98);
  RECT numberText{nameBox.right + 3, row.top, nameBox.right + 3 + 98, row.bottom};
  DrawTextW(dc, fittedNumber.c_str(), -1, &numberText, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void CSimListCtrl::ShowRow(int row) {
  FollowFolder();
  if (row < 0) return;
  SelectOnly(row);
  EnsureVisible(row, FALSE);
}

namespace {

bool HasName(GSM::Contact* contact) {
  const WCHAR* name = contact != nullptr ? contact->getName(3, 0, false, nullptr) : nullptr;
  return name != nullptr && name[0] != 0;
}

}  // namespace

void CSimListCtrl::EditEntry(int row) {
  if (!HasName(ContactAt(row))) return;
  CSimEntryDialog dialog(GetParent(), m_pSimFolder, row, false);
  if (dialog.DoModal() != IDOK) return;
  ShowRow(dialog.m_index);
}

void CSimListCtrl::OnTapAndHoldAt(CPoint point) {
  const int row = m_tapped;
  GSM::Contact* contact = ContactAt(row);
  if (contact == nullptr) return;
  CMenu menu;
  if (!menu.LoadMenu(IDM_CONTEXT)) return;
  CMenu* popup = menu.GetSubMenu(3);
  if (popup == nullptr) return;
  if (!HasName(contact)) popup->EnableMenuItem(ID_SIM_REMOVE, MF_BYCOMMAND | MF_GRAYED);
  if (phonebook::RealNumberCount(contact) < 2) popup->EnableMenuItem(ID_SIM_DUPLICATE, MF_BYCOMMAND | MF_GRAYED);
  ClientToScreen(&point);
  const UINT chosen = static_cast<UINT>(popup->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, point.x, point.y, this));
  menu.DestroyMenu();
  if (chosen == ID_SIM_REMOVE) {
    m_pSimFolder->removeEntry(row);
    ShowRow(row);
  } else if (chosen == ID_SIM_DUPLICATE) {
    if (!m_pSimFolder->insertCopy(row).isOk()) return;
    ShowRow(row + 1);
    EditEntry(row + 1);
  }
}

void CSimPageListCtrl::EditEntry(int row) {
  if (row < 0 || GSM::Phone::fixedDialling()) return;
  CSimEntryDialog dialog(GetParent(), m_pSimFolder, row, true);
  if (dialog.DoModal() != IDOK) return;
  ShowRow(dialog.m_index);
  if (HasName(ContactAt(dialog.m_index)) && m_pPage != nullptr) {
    m_pPage->m_loaded = true;
    m_pPage->UpdateButtons();
  }
}

// ---- SIM to Outlook ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSIM2OutlookDlg, CPropertyPage)
  ON_CBN_SELCHANGE(IDC_SIM_CATEGORY, OnSelection)
  ON_CBN_SELCHANGE(IDC_FIELD, OnSelection)
  ON_BN_CLICKED(IDC_COPY, OnCopy)
  ON_MESSAGE(kPrivateMessage, OnDone)
END_MESSAGE_MAP()

BOOL CSIM2OutlookDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_category.SubclassDlgItem(IDC_SIM_CATEGORY, this);
  m_field.SubclassDlgItem(IDC_FIELD, this);
  CString none;
  none.LoadString(IDS_NONE);
  m_category.SetItemData(m_category.AddString(none), GSM::PhoneBook::cRootFolder);
  GSM::Container<GSM::Folder*>* categories = Categories();
  for (int i = 0; categories != nullptr && i < categories->size(); ++i) {
    GSM::Folder* category = categories->get(i);
    if (category == nullptr) continue;
    const int item = m_category.AddString(category->getName());
    if (item < 0) {
      GetParent()->PostMessage(WM_COMMAND, IDOK);
      return TRUE;
    }
    // The item carries the category's own id, which the library's current
    // folder is set by.
    m_category.SetItemData(item, static_cast<DWORD_PTR>(category->getId()));
  }
  for (int kind = 0; kind < GSM::PhoneNumber::kKinds; ++kind) {
    m_field.AddString(GSM::PhoneNumber::getIdName(static_cast<GSM::PhoneNumber::Id>(kind), true));
  }
  GetDlgItem(IDC_COPY)->EnableWindow(FALSE);
  return TRUE;
}

void CSIM2OutlookDlg::OnSelection() {
  GetDlgItem(IDC_COPY)->EnableWindow(m_category.GetCurSel() >= 0 && m_field.GetCurSel() >= 0);
}

void CSIM2OutlookDlg::OnCopy() {
  if (m_category.GetCurSel() < 0 || m_field.GetCurSel() < 0) return;
  StartSimJob(true, GSM::PhoneBook::readSim);
}

void CSIM2OutlookDlg::eventSimCompletion(GSM::Result& result) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_hWnd || !IsWindowVisible()) return;
  HideProgress();
  const int item = m_category.GetCurSel();
  const int id = item >= 0 ? static_cast<int>(m_category.GetItemData(item)) : GSM::PhoneBook::cRootFolder;
  if (!GSM::PhoneBook::setCurrentFolder(id).isOk()) GSM::PhoneBook::setCurrentFolder(GSM::PhoneBook::cRootFolder);
  GSM::Folder* current = GSM::PhoneBook::getFolder(GSM::PhoneBook::cCurrentFolder);
  if (!result.isOk() || current == nullptr) {
    Tell(m_hWnd, IDS_SIM_READ_FAILED, MB_OK | MB_ICONSTOP);
    return;
  }
  const auto kind = static_cast<GSM::PhoneNumber::Id>(m_field.GetCurSel());
  if (GSM::PhoneBook::exportSimToOutlook(current, kind).isOk()) PostMessage(kPrivateMessage);
}

LRESULT CSIM2OutlookDlg::OnDone(WPARAM, LPARAM) {
  Tell(m_hWnd, IDS_SIM_TO_OUTLOOK_DONE, MB_OK | MB_ICONINFORMATION);
  return 0;
}

// ---- Outlook to SIM ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(COutlookToSimPage, CPropertyPage)
  ON_BN_CLICKED(IDC_SIM_CATEGORY_BUTTON, OnCategory)
  ON_BN_CLICKED(IDC_COPY, OnCopy)
  ON_MESSAGE(kPrivateMessage, OnRedraw)
END_MESSAGE_MAP()

BOOL COutlookToSimPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_list.SubclassDlgItem(IDC_SIM_OUTLOOK_LIST, this);
  if (!m_list.InitList(false)) {
    GetParent()->PostMessage(WM_COMMAND, IDOK);
    return TRUE;
  }
  if (GSM::Phone::fixedDialling()) GetDlgItem(IDC_COPY)->EnableWindow(FALSE);
  m_category.clear();
  UpdateCategoryText();
  Import();
  return TRUE;
}

void COutlookToSimPage::UpdateCategoryText() {
  CString text;
  if (m_category.empty()) {
    text.LoadString(IDS_ALL_FOLDERS);
  } else {
    text = m_category.c_str();
  }
  SetDlgItemText(IDC_SIM_CATEGORY_BUTTON, text);
}

void COutlookToSimPage::Import() {
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  GSM::Folder* folder = GSM::PhoneBook::getFolder(GSM::PhoneBook::cRootFolder);
  GSM::Container<GSM::Folder*>* categories = Categories();
  for (int i = 0; !m_category.empty() && categories != nullptr && i < categories->size(); ++i) {
    GSM::Folder* category = categories->get(i);
    if (category != nullptr && hdk::equalsNoCase(category->getName(), m_category)) {
      folder = category;
      break;
    }
  }
  if (folder != nullptr) GSM::PhoneBook::importSimFromOutlook(folder);
  m_list.FollowFolder();
  SetCursor(old);
}

void COutlookToSimPage::OnCategory() {
  std::vector<std::u16string> chosen;
  if (!m_category.empty()) chosen.push_back(m_category);
  CCategoryDialog dialog(this, chosen);
  if (dialog.DoModal() != IDOK) return;
  m_category = dialog.Chosen().empty() ? std::u16string() : dialog.Chosen().front();
  UpdateCategoryText();
  Import();
  if (m_list.GetItemCount() > 0) m_list.EnsureVisible(0, FALSE);
}

BOOL COutlookToSimPage::OnSetActive() {
  PostMessage(kPrivateMessage);
  return CPropertyPage::OnSetActive();
}

LRESULT COutlookToSimPage::OnRedraw(WPARAM, LPARAM) {
  m_list.FollowFolder();
  return 0;
}

void COutlookToSimPage::OnCopy() {
  const HWND page = m_hWnd;
  // The page may go with the module while the question is up.
  if (Tell(page, IDS_SIM_OVERWRITE, MB_YESNO | MB_ICONQUESTION) != IDYES || !::IsWindow(page)) return;
  StartSimJob(false, [] { return GSM::PhoneBook::writeSim(true); });
}

void COutlookToSimPage::eventSimCompletion(GSM::Result& result) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_hWnd || !IsWindowVisible()) return;
  HideProgress();
  if (result.isOk()) {
    Tell(m_hWnd, IDS_OUTLOOK_TO_SIM_DONE, MB_OK | MB_ICONINFORMATION);
  } else {
    Tell(m_hWnd, IDS_SIM_WRITE_FAILED, MB_OK | MB_ICONSTOP);
  }
}

// ---- SIM list ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSimListPage, CPropertyPage)
  ON_COMMAND(ID_SIM_LOAD, OnLoad)
  ON_COMMAND(ID_SIM_SAVE, OnSave)
  ON_MESSAGE(kPrivateMessage, OnRedraw)
END_MESSAGE_MAP()

BOOL CSimListPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (m_commandBar.CreateEx(this)) m_commandBar.InsertMenuBar(IDM_SIM_LIST_BAR);
  m_list.SubclassDlgItem(IDC_SIM_PAGE_LIST, this);
  if (!m_list.InitList(false)) {
    GetParent()->PostMessage(WM_COMMAND, IDOK);
    return TRUE;
  }
  return TRUE;
}

void CSimListPage::UpdateButtons() {
  if (!m_commandBar.m_hWnd) return;
  const bool load = m_active && (GSM::Phone::fixedDialling() || !m_loaded);
  const bool save = m_active && !load;
  m_commandBar.SendMessage(TB_HIDEBUTTON, ID_SIM_LOAD, !load);
  m_commandBar.SendMessage(TB_HIDEBUTTON, ID_SIM_SAVE, !save);
}

BOOL CSimListPage::OnSetActive() {
  m_active = true;
  if (!m_loaded) m_loaded = m_list.m_pSimFolder->getState() == kSimFolderRead;
  UpdateButtons();
  PostMessage(kPrivateMessage);
  return CPropertyPage::OnSetActive();
}

BOOL CSimListPage::OnKillActive() {
  m_active = false;
  UpdateButtons();
  return CPropertyPage::OnKillActive();
}

LRESULT CSimListPage::OnRedraw(WPARAM, LPARAM) {
  m_list.FollowFolder();
  return 0;
}

void CSimListPage::OnLoad() {
  StartSimJob(true, GSM::PhoneBook::readSim);
}

void CSimListPage::OnSave() {
  const HWND page = m_hWnd;
  // The page may go with the module while the question is up.
  if (Tell(page, IDS_SIM_OVERWRITE, MB_YESNO | MB_ICONQUESTION) != IDYES || !::IsWindow(page)) return;
  StartSimJob(true, [] { return GSM::PhoneBook::writeSim(false); });
}

void CSimListPage::eventSimCompletion(GSM::Result& result) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_hWnd || !IsWindowVisible()) return;
  HideProgress();
  if (!result.isOk()) {
    const HWND page = m_hWnd;
    Tell(page, m_loaded ? IDS_SIM_WRITE_FAILED : IDS_SIM_READ_FAILED, MB_OK);
    // While the box was up the module may have been closed (the SIM taken
    // out): the page went with it.
    if (!::IsWindow(page)) return;
  } else if (!GSM::Phone::fixedDialling()) {
    m_loaded = true;
    UpdateButtons();
  }
  m_list.FollowFolder();
}

// ---- The sheet -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSimPhoneBookSheet, CPropertySheet)
  ON_COMMAND(IDOK, OnOK)
  ON_WM_CLOSE()
  ON_MESSAGE(WM_HELP, OnHelp)
END_MESSAGE_MAP()

LRESULT CSimPhoneBookSheet::OnHelp(WPARAM, LPARAM) {
  AfxGetApp()->WinHelp();
  return TRUE;
}

CSimPhoneBookSheet::CSimPhoneBookSheet(GSM::SimFolder* folder, GSM::SimFolder* outlookFolder, CWnd* owner)
    : CPropertySheet(IDS_SIM_PHONEBOOK, owner), m_outlookToSim(outlookFolder), m_simList(folder) {
  AddPage(&m_simToOutlook);
  AddPage(&m_outlookToSim);
  AddPage(&m_simList);
}

void CSimPhoneBookSheet::OnOK() { DestroyWindow(); }
void CSimPhoneBookSheet::OnClose() { DestroyWindow(); }

void CSimPhoneBookSheet::eventStatusChanged() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The handheld is going to sleep, and the SIM may be another when it
  // wakes: the sheet closes (and with it a job's progress window).
  if (GSM::device.getStatus() == kDeviceStatusSuspending && m_hWnd) PostMessage(WM_COMMAND, IDOK);
}

void CSimPhoneBookSheet::PostNcDestroy() {
  PhoneBookModule& module = TheModule();
  HideProgress();
  if (module.simSheet == this) module.simSheet = nullptr;
  DestroyHiddenOwner(module.simOwner);
  delete this;
  SimSheetGone();
}

// ---- Entries -------------------------------------------------------------------------

void OpenSimSheet(GSM::SimFolder* folder) {
  PhoneBookModule& module = TheModule();
  const int state = folder != nullptr ? folder->getState() : 0;
  if (state == kSimFolderNoPhoneBook || (state != kSimFolderUsable && state != kSimFolderRead)) {
    Tell(nullptr, state == kSimFolderNoPhoneBook ? IDS_SIM_UNSUPPORTED : IDS_SIM_NOT_READY,
         MB_OK | (state == kSimFolderNoPhoneBook ? MB_ICONSTOP : MB_ICONINFORMATION));
    CheckModuleIdle();
    return;
  }
  if (module.simSheet != nullptr && module.simSheet->m_hWnd && module.simOwner != nullptr) {
    module.simSheet->ShowWindow(SW_SHOW);
    module.simSheet->SetForegroundWindow();
    return;
  }
  CloseSimSheet();
  module.simOwner = CreateHiddenOwner();
  if (module.simOwner != nullptr) {
    CString title;
    title.LoadString(IDS_SIM_PHONEBOOK);
    module.simOwner->SetWindowText(title);
  }
  auto* sheet = new CSimPhoneBookSheet(folder, GSM::PhoneBook::getSimFolderForOutlook(), module.simOwner);
  if (!sheet->Create(module.simOwner, static_cast<DWORD>(-1), WS_EX_CAPTIONOKBTN)) {
    delete sheet;
    DestroyHiddenOwner(module.simOwner);
    CheckModuleIdle();
    return;
  }
  module.simSheet = sheet;
  module.simSheetOpen = true;
  sheet->ShowWindow(SW_SHOW);
  sheet->SetForegroundWindow();
}

void CloseSimSheet() {
  PhoneBookModule& module = TheModule();
  if (module.simSheet != nullptr && module.simSheet->m_hWnd) {
    module.simSheet->DestroyWindow();
  } else {
    delete module.simSheet;
    module.simSheet = nullptr;
    DestroyHiddenOwner(module.simOwner);
  }
  HideProgress();
}
