#include "CPhoneBookDialog.h"

#include "CCategoryDialog.h"
#include "ContactRules.h"
#include "Library.h"
#include "Phone.h"
#include "PhoneBookIds.h"
#include "PhoneBookModule.h"
#include "Sms.h"
#include "SupplementaryServices.h"
#include "afx/CString.h"
#include "afx/CWinApp.h"
#include "win32/aygshell.h"
#include "win32/cursor.h"
#include "win32/messagebox.h"

namespace {

constexpr int kLetterHeight = 18;
constexpr UINT kWmSettingChange = 0x001A;

}  // namespace

// ---- Alphabet bar --------------------------------------------------------------

namespace {
// The button tapped last, one per process.
int lastLetterButton = -1;
}  // namespace

BOOL CAlphabetBar::Create(CWnd* parent, int top, CContactBrowserList* list) {
  m_pList = list;
  m_top = top;
  for (int i = 0; i < phonebook::kLetterButtons; ++i) {
    int left = 0, right = 0;
    phonebook::LetterButtonSpan(i, left, right);
    HWND button = CreateWindowExW(0, u"BUTTON", phonebook::kLetterTexts[i], WS_CHILD | WS_VISIBLE | WS_BORDER | BS_PUSHBUTTON,
                                  left, top, right - left, kLetterHeight, parent->m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_LETTER_FIRST + i)),
                                  AfxGetInstanceHandle(), nullptr);
    if (button == nullptr) return FALSE;
    SendMessageW(button, WM_SETFONT, parent->SendMessage(WM_GETFONT), FALSE);
  }
  return TRUE;
}

void CAlphabetBar::Tap(int index) {
  if (index < 0 || index >= phonebook::kLetterButtons) return;
  if (index != lastLetterButton) {
    lastLetterButton = index;
    m_positions[index] = 0;
  }
  const WCHAR letter = phonebook::TakeLetter(phonebook::kLetterTexts[index], m_positions[index]);
  if (m_pList != nullptr) m_pList->JumpToLetter(letter);
}

// ---- The window ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPhoneBookDialog, CModuleDialog)
  ON_WM_DESTROY()
  ON_EN_CHANGE(IDC_SEARCH, OnSearchChange)
  ON_EN_SETFOCUS(IDC_SEARCH, OnSearchSetFocus)
  ON_EN_KILLFOCUS(IDC_SEARCH, OnSearchKillFocus)
  ON_BN_CLICKED(IDC_CATEGORY, OnCategory)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_LETTER_FIRST, IDC_LETTER_FIRST + 8, OnLetter)
  ON_COMMAND(ID_CLEAR, OnClear)
  ON_COMMAND(ID_CALL, OnCall)
  ON_COMMAND(ID_SMS, OnSms)
  ON_WM_SETTINGCHANGE()
  ON_MESSAGE(WM_HELP, OnHelp)
END_MESSAGE_MAP()

LRESULT CPhoneBookDialog::OnHelp(WPARAM, LPARAM) {
  AfxGetApp()->WinHelp();
  return TRUE;
}

CPhoneBookDialog::CPhoneBookDialog(GSM::Folder* folder, CWnd* owner, bool singlePick)
    : CModuleDialog(IDD_PHONEBOOK, owner), m_pFolder(folder), m_pOwner(owner), m_singlePick(singlePick) {
  m_browser.m_pDialog = this;
  m_browser.m_pSelection = &m_selection;
  m_selection.m_pDialog = this;
  m_selection.m_pFolder = folder;
  m_selection.m_singlePick = singlePick;
}

CPhoneBookDialog::~CPhoneBookDialog() = default;

BOOL CPhoneBookDialog::Open() {
  const BOOL created = m_pOwner != nullptr ? Create(IDD_PHONEBOOK, m_pOwner) : CreateWithOwner(IDD_PHONEBOOK);
  if (!created || m_hWnd == nullptr) return FALSE;
  ShowWindow(SW_SHOW);
  SetForegroundWindow();
  return TRUE;
}

BOOL CPhoneBookDialog::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  // OK in the title bar ends the window.
  SHINITDLGINFO info{SHIDIM_FLAGS, m_hWnd, SHIDIF_DONEBUTTON};
  SHInitDialog(&info);
  m_search.SubclassDlgItem(IDC_SEARCH, this);
  RECT searchRect{};
  m_search.GetWindowRect(&searchRect);
  ScreenToClient(&searchRect);
  m_alphabet.Create(this, searchRect.bottom + 2, &m_browser);
  SHSipPreference(m_hWnd, SIP_FORCEDOWN);
  const WCHAR* title = m_pFolder->getName();
  if (title != nullptr && title[0] != 0) SetWindowText(title);
  CreateCommandBar(IDM_PHONEBOOK_BAR, 0);
  if (m_pOwner != nullptr) {
    m_commandBar.SendMessage(TB_HIDEBUTTON, ID_CALL, TRUE);
    m_commandBar.SendMessage(TB_HIDEBUTTON, ID_SMS, TRUE);
  }
  if (m_singlePick) m_commandBar.SendMessage(TB_HIDEBUTTON, ID_CLEAR, TRUE);

  m_browser.SubclassDlgItem(IDC_BROWSER_LIST, this);
  m_selection.SubclassDlgItem(IDC_SELECTION_LIST, this);
  bool ready = GSM::PhoneBook::setCurrentFolder(GSM::PhoneBook::cRootFolder).isOk() && m_browser.InitList(!m_singlePick);
  if (ready) {
    if (m_singlePick) m_selection.ShowWindow(SW_HIDE);
    ready = m_selection.InitList(!m_singlePick);
  }
  if (!ready) {
    // No phone book: the window closes at once.
    PostMessage(WM_COMMAND, IDCANCEL);
    return TRUE;
  }
  UpdateCategoryText();
  m_search.SetWindowText(u"");
  m_initialised = true;
  if (m_browser.GetItemCount() > 0) m_browser.SelectOnly(0);
  UpdateCommands();
  return TRUE;
}

void CPhoneBookDialog::UpdateCategoryText() {
  GSM::Folder* current = GSM::PhoneBook::getFolder(GSM::PhoneBook::cCurrentFolder);
  CString text;
  if (current == nullptr || current == GSM::PhoneBook::getFolder(GSM::PhoneBook::cRootFolder)) {
    text.LoadString(IDS_ALL_FOLDERS);
  } else {
    text = current->getName();
  }
  SetDlgItemText(IDC_CATEGORY, text);
}

void CPhoneBookDialog::FollowCurrentFolder() {
  m_browser.FollowFolder();
  UpdateCategoryText();
}

void CPhoneBookDialog::UpdateCommands() {
  if (m_pOwner != nullptr || !m_commandBar.m_hWnd) return;
  const int count = m_pFolder->size();
  m_commandBar.SendMessage(TB_ENABLEBUTTON, ID_CALL, count == 1 && GSM::isServiceAvailable(GSM::cPhone));
  m_commandBar.SendMessage(TB_ENABLEBUTTON, ID_SMS, count >= 1 && GSM::isServiceAvailable(GSM::cMessages));
}

void CPhoneBookDialog::ShowMessage(UINT stringId, UINT icon) {
  CString text;
  text.LoadString(stringId);
  MessageBoxW(m_hWnd, text, AfxGetAppName(), MB_OK | icon);
}

void CPhoneBookDialog::eventFolderChanged(GSM::Folder* folder) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_initialised) return;
  if (folder == m_pFolder) {
    m_selection.FollowFolder();
    UpdateCommands();
  }
  if (folder == GSM::PhoneBook::getFolder(GSM::PhoneBook::cCurrentFolder)) m_browser.FollowFolder();
}

void CPhoneBookDialog::eventSpecialFolderChanged(SpecialFolderId) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The contact store changed: the library is back at the root folder.
  if (!m_initialised) return;
  m_search.SetWindowText(u"");
  FollowCurrentFolder();
}

void CPhoneBookDialog::OnSearchChange() {
  if (!m_initialised) return;
  CString text;
  m_search.GetWindowText(text);
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  if (GSM::PhoneBook::findContacts(text).isOk()) m_browser.FollowFolder();
  SetCursor(old);
}

void CPhoneBookDialog::OnSearchSetFocus() { SHSipPreference(m_hWnd, SIP_UP); }
void CPhoneBookDialog::OnSearchKillFocus() { SHSipPreference(m_hWnd, SIP_FORCEDOWN); }

void CPhoneBookDialog::OnCategory() {
  GSM::Folder* root = GSM::PhoneBook::getFolder(GSM::PhoneBook::cRootFolder);
  GSM::Folder* current = GSM::PhoneBook::getFolder(GSM::PhoneBook::cCurrentFolder);
  std::vector<std::u16string> chosen;
  if (current != nullptr && current != root) chosen.emplace_back(current->getName());
  CCategoryDialog dialog(this, chosen);
  if (dialog.DoModal() != IDOK) return;
  int id = GSM::PhoneBook::cRootFolder;
  if (!dialog.Chosen().empty()) id = FindCategoryId(dialog.Chosen().front());
  if (!GSM::PhoneBook::setCurrentFolder(id).isOk()) GSM::PhoneBook::setCurrentFolder(GSM::PhoneBook::cRootFolder);
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  m_initialised = false;
  m_search.SetWindowText(u"");
  m_initialised = true;
  FollowCurrentFolder();
  SetCursor(old);
}

void CPhoneBookDialog::OnLetter(UINT id) { m_alphabet.Tap(static_cast<int>(id) - IDC_LETTER_FIRST); }

void CPhoneBookDialog::OnClear() { m_selection.RemoveAll(); }

void CPhoneBookDialog::OnCall() {
  if (m_pFolder->size() != 1) return;
  GSM::Contact* contact = m_pFolder->get(0);
  const std::u16string number = phonebook::DefaultNumber(contact);
  if (!number.empty() && GSM::isServiceAvailable(GSM::cPhone)) {
    if (!GSM::SupplementaryServices::execute(number.c_str(), true)) GSM::Phone::makeCall(contact);
  }
  Close();
}

void CPhoneBookDialog::OnSms() {
  bool reachable = false;
  for (int i = 0; i < m_pFolder->size(); ++i) reachable = reachable || phonebook::RealNumberCount(m_pFolder->get(i)) > 0;
  if (!reachable || !GSM::isServiceAvailable(GSM::cMessages)) return;
  GSM::sms.newMessage(*m_pFolder);
  Close();
}

void CPhoneBookDialog::OnSettingChange(UINT flags, LPCWSTR section) {
  CModuleDialog::OnSettingChange(flags, section);
  if (!m_singlePick || flags != SPI_SETSIPINFO || !m_browser.m_hWnd) return;
  SIPINFO info{};
  info.cbSize = sizeof(info);
  if (!SHSipInfo(SPI_GETSIPINFO, 0, &info, 0)) return;
  RECT rect{};
  m_browser.GetWindowRect(&rect);
  ScreenToClient(&rect);
  POINT bottom{0, info.rcVisibleDesktop.bottom - 5 + ((info.fdwFlags & SIPF_ON) ? 6 : 0)};
  ScreenToClient(&bottom);
  m_browser.SetWindowPos(nullptr, 0, 0, rect.right - rect.left, bottom.y - rect.top, SWP_NOMOVE | SWP_NOZORDER);
}

void CPhoneBookDialog::Close() {
  if (m_closing || !m_hWnd) return;
  m_closing = true;
  DestroyWindow();
}

void CPhoneBookDialog::OnDestroy() {
  SHSipPreference(m_hWnd, SIP_FORCEDOWN);
  CModuleDialog::OnDestroy();
  // The end of the edit: the folder's receivers (the owner, a picker) hear it.
  if (m_pOwner != nullptr && !TheModule().record.Exiting()) m_pFolder->notifyChanged();
}

void CPhoneBookDialog::PostNcDestroy() {
  CModuleDialog::PostNcDestroy();
  PhoneBookWindowGone(this);
  delete this;
}
