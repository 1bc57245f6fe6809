#include "CbSettingsPage.h"

#include "CbFolder.h"
#include "MainPreferences.h"
#include "OptionRules.h"
#include "Preferences.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "SmsOptionIds.h"
#include "SmsOptionsSheet.h"
#include "afx/DataExchange.h"
#include "afx/ModuleState.h"
#include "win32/aygshell.h"
#include "win32/commctrl.h"

namespace {

constexpr int kLanguages = 15;
// The cell-broadcast language of each of the strings 12512 to 12526: the
// language group of the GSM 03.38 data coding scheme.
constexpr int kLanguageCodes[kLanguages] = {1, 0, 2, 3, 4, 5, 7, 8, 6, 9, 10, 11, 12, 13, 14};

std::vector<Utilities::Range> ToRanges(const std::vector<ValueRange>& ranges) {
  std::vector<Utilities::Range> out;
  for (const ValueRange& range : ranges) out.emplace_back(range.first, range.end);
  return out;
}

}  // namespace

// ---- The add-channel window -----------------------------------------------------------

BEGIN_MESSAGE_MAP(CAddChannelDlg, CDialog)
  ON_COMMAND_RANGE(ID_EDIT_COPY, ID_EDIT_COPY, OnEditCommand)
  ON_COMMAND_RANGE(ID_EDIT_CUT, ID_EDIT_CUT, OnEditCommand)
  ON_COMMAND_RANGE(ID_EDIT_PASTE, ID_EDIT_PASTE, OnEditCommand)
  ON_COMMAND_RANGE(ID_EDIT_DELETE, ID_EDIT_DELETE, OnEditCommand)
  ON_COMMAND_RANGE(ID_CHANNEL_SELECT_ALL, ID_CHANNEL_SELECT_ALL, OnEditCommand)
END_MESSAGE_MAP()

CAddChannelDlg::CAddChannelDlg(CCbSettingsPage* owner) : CDialog(IDD_ADD_CHANNEL, owner), m_owner(owner) {
  if (Create(IDD_ADD_CHANNEL, owner)) ShowWindow(SW_SHOW);
}

CAddChannelDlg::~CAddChannelDlg() {
  if (m_commandBar.m_hWnd) m_commandBar.DestroyWindow();
  if (m_hWnd) DestroyWindow();
}

void CAddChannelDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_CHANNEL_EDIT, m_channel);
  DDX_Control(exchange, IDC_CHANNEL_HEADER, m_header);
}

BOOL CAddChannelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SHSipPreference(m_hWnd, SIP_UP);
  if (!m_commandBar.CreateEx(this) || !m_commandBar.InsertMenuBar(IDM_ADD_CHANNEL_BAR)) return FALSE;
  m_commandBar.AddAdornments();
  m_channel.SetFocus();
  return FALSE;
}

void CAddChannelDlg::OnOK() {
  CDialog::OnOK();
  if (m_owner && m_owner->m_hWnd) m_owner->PostMessage(CCbSettingsPage::kChannelAdded);
}

CString CAddChannelDlg::GetChannelText() const {
  CString text;
  if (m_channel.m_hWnd) m_channel.GetWindowText(text);
  return text;
}

void CAddChannelDlg::OnEditCommand(UINT id) {
  switch (id) {
    case ID_EDIT_COPY: m_channel.SendMessage(WM_COPY); break;
    case ID_EDIT_CUT: m_channel.SendMessage(WM_CUT); break;
    case ID_EDIT_PASTE: m_channel.SendMessage(WM_PASTE); break;
    case ID_EDIT_DELETE: m_channel.SetWindowText(u""); break;
    default:
      m_channel.SetSel(0, -1);
      m_channel.SendMessage(EM_SCROLLCARET);
      break;
  }
}

// ---- The page -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCbSettingsPage, CPropertyPage)
  ON_COMMAND(ID_CHANNEL_ADD, OnAdd)
  ON_COMMAND(ID_CHANNEL_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_CB_TICKER_ON, OnTickerSwitch)
  ON_BN_CLICKED(IDC_CB_DIALOG_ON, OnDialogSwitch)
  ON_LBN_SELCHANGE(IDC_CB_LANGUAGES, OnLanguageChange)
  ON_MESSAGE(kChannelAdded, OnChannelAdded)
END_MESSAGE_MAP()

CCbSettingsPage::CCbSettingsPage(CCommandBar* commandBar) : CPropertyPage(IDD_CB_SETTINGS), m_commandBar(commandBar) {}

CCbSettingsPage::~CCbSettingsPage() { delete m_addChannel; }

void CCbSettingsPage::DoDataExchange(CDataExchange* exchange) {
  CPropertyPage::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_CB_STATUS, m_status);
  DDX_Control(exchange, IDC_CB_LANGUAGES_LABEL, m_languagesLabel);
  DDX_Control(exchange, IDC_CB_CHANNELS_LABEL, m_channelsLabel);
  DDX_Control(exchange, IDC_CB_TICKER_ON, m_tickerOn);
  DDX_Control(exchange, IDC_CB_DIALOG_ON, m_dialogOn);
  DDX_Control(exchange, IDC_CB_HORIZONTAL, m_horizontal);
  DDX_Control(exchange, IDC_CB_VERTICAL, m_vertical);
  DDX_Control(exchange, IDC_CB_CHANGED, m_changedMessages);
  DDX_Control(exchange, IDC_CB_EVERY, m_everyMessage);
  DDX_Control(exchange, IDC_CB_LANGUAGES, m_languages);
  DDX_Control(exchange, IDC_CB_CHANNELS, m_channels);
}

BOOL CCbSettingsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const GSM::Result query = GSM::CellBroadcast::getMessageTypes();
  if (query.isOk()) {
    m_status.SetWindowText(LoadSmsString(IDS_QUERYING_CHANNELS));
  } else {
    SetStatus(query);
  }
  GSM::MainPreferences* preferences = GSM::Preferences::getMainPreferences();
  const bool ticker = preferences && preferences->getCbTicker();
  const bool horizontal = preferences && preferences->getCbTickerDirection();
  m_tickerOn.SetCheck(ticker ? BST_CHECKED : BST_UNCHECKED);
  m_horizontal.SetCheck(horizontal ? BST_CHECKED : BST_UNCHECKED);
  m_vertical.SetCheck(horizontal ? BST_UNCHECKED : BST_CHECKED);
  OnTickerSwitch();
  const bool dialog = preferences && preferences->getCbDialog();
  const bool every = preferences && preferences->getCbDialogForEvery();
  m_dialogOn.SetCheck(dialog ? BST_CHECKED : BST_UNCHECKED);
  m_everyMessage.SetCheck(every ? BST_CHECKED : BST_UNCHECKED);
  m_changedMessages.SetCheck(every ? BST_UNCHECKED : BST_CHECKED);
  OnDialogSwitch();
  for (int i = 0; i < kLanguages; ++i) {
    const int index = m_languages.AddString(LoadSmsString(static_cast<UINT>(IDS_LANGUAGE_FIRST + i)));
    if (index >= 0) m_languages.SetItemData(index, static_cast<DWORD_PTR>(kLanguageCodes[i]));
  }
  return TRUE;
}

BOOL CCbSettingsPage::OnSetActive() {
  if (!CPropertyPage::OnSetActive()) return FALSE;
  FillOptionsCommandBar(m_commandBar, IDM_CB_CHANNEL_BAR);
  SHSipPreference(m_hWnd, SIP_DOWN);
  return TRUE;
}

void CCbSettingsPage::OnTickerSwitch() {
  const BOOL on = m_tickerOn.GetCheck() == BST_CHECKED;
  m_horizontal.EnableWindow(on);
  m_vertical.EnableWindow(on);
}

void CCbSettingsPage::OnDialogSwitch() {
  const BOOL on = m_dialogOn.GetCheck() == BST_CHECKED;
  m_changedMessages.EnableWindow(on);
  m_everyMessage.EnableWindow(on);
}

void CCbSettingsPage::OnAdd() {
  // The folder keeps as many channels as it has room for; a second window
  // is not opened while one is.
  if (m_addChannel || m_channels.GetCount() >= GSM::CbFolder().capacity()) return;
  m_addChannel = new CAddChannelDlg(this);
}

LRESULT CCbSettingsPage::OnChannelAdded(WPARAM, LPARAM) {
  if (!m_addChannel) return 0;
  const CString text = m_addChannel->GetChannelText();
  if (!text.IsEmpty()) {
    if (const std::optional<int> channel = ParseChannel(text)) {
      CString number;
      number.Format(u"%d", *channel);
      int index = m_channels.FindStringExact(-1, number);
      if (index < 0) {
        index = m_channels.AddString(number);
        m_changed = true;
      }
      m_channels.SetCurSel(index);
    } else {
      MessageBox(LoadSmsString(IDS_CHANNEL_RANGE), LoadSmsString(AFX_IDS_APP_TITLE), MB_OK | MB_ICONINFORMATION);
    }
  }
  delete m_addChannel;
  m_addChannel = nullptr;
  ShowChannelLists(true);
  return 0;
}

void CCbSettingsPage::OnDelete() {
  const int selected = m_channels.GetCurSel();
  if (selected < 0) return;
  const int left = m_channels.DeleteString(static_cast<UINT>(selected));
  if (left > 0) m_channels.SetCurSel(selected < left ? selected : left - 1);
  m_changed = true;
}

BOOL CCbSettingsPage::OnKillActive() {
  if (GSM::MainPreferences* preferences = GSM::Preferences::getMainPreferences()) {
    preferences->setCbTicker(m_tickerOn.GetCheck() == BST_CHECKED);
    preferences->setCbTickerDirection(m_horizontal.GetCheck() == BST_CHECKED);
    preferences->setCbDialog(m_dialogOn.GetCheck() == BST_CHECKED);
    preferences->setCbDialogForEvery(m_everyMessage.GetCheck() == BST_CHECKED);
  }
  if (m_changed) {
    const std::vector<Utilities::Range> channels = ToRanges(BuildRanges(m_channels.GetCount(), [&](int i) {
      CString text;
      m_channels.GetText(i, text);
      return ParseChannel(text).value_or(-1);
    }));
    const std::vector<Utilities::Range> languages = ToRanges(BuildRanges(kLanguages, [&](int i) {
      return m_languages.GetSel(i) > 0 ? static_cast<int>(m_languages.GetItemData(i)) : -1;
    }));
    const GSM::Result result = GSM::CellBroadcast::setMessageTypes(
        static_cast<int>(channels.size()), channels.empty() ? nullptr : channels.data(),
        static_cast<int>(languages.size()), languages.empty() ? nullptr : languages.data());
    if (!result.isOk()) {
      SetStatus(result);
      ShowChannelLists(false);
    }
  }
  return CPropertyPage::OnKillActive();
}

void CCbSettingsPage::eventSubscription(int channelCount, const Utilities::Range* channels, int languageCount,
                                        const Utilities::Range* languages) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_hWnd) return;
  m_channels.ResetContent();
  for (int r = 0; r < channelCount && channels; ++r) {
    for (int channel = channels[r].first(); channel < channels[r].end(); ++channel) {
      CString number;
      number.Format(u"%d", channel);
      m_channels.AddString(number);
    }
  }
  m_languages.SetSel(-1, FALSE);
  for (int i = 0; i < m_languages.GetCount(); ++i) {
    const int code = static_cast<int>(m_languages.GetItemData(i));
    for (int r = 0; r < languageCount && languages; ++r) {
      if (languages[r].contains(code)) m_languages.SetSel(i, TRUE);
    }
  }
  ShowChannelLists(true);
}

void CCbSettingsPage::eventCbFailure(const GSM::Result& result) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_hWnd) SetStatus(result);
}

void CCbSettingsPage::SetStatus(const GSM::Result& result) {
  const WCHAR* text = result.getErrorMessage();
  m_status.SetWindowText(text ? text : u"");
}

void CCbSettingsPage::ShowChannelLists(bool show) {
  m_status.ShowWindow(show ? SW_HIDE : SW_SHOW);
  for (CWnd* control : {static_cast<CWnd*>(&m_languagesLabel), static_cast<CWnd*>(&m_channelsLabel),
                        static_cast<CWnd*>(&m_languages), static_cast<CWnd*>(&m_channels)}) {
    control->ShowWindow(show ? SW_SHOW : SW_HIDE);
  }
}
