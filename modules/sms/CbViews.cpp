#include "CbViews.h"

#include "CbFolder.h"
#include "LayoutHelpers.h"
#include "MainPreferences.h"
#include "OptionRules.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "SmsOptionIds.h"
#include "SmsSettings.h"
#include "afx/DataExchange.h"
#include "afx/Gdi.h"
#include "afx/ModuleState.h"
#include "win32/input.h"

namespace {

CString MessageText(GSM::CbMessage& message) { return CString(message.messageText().c_str()); }

}  // namespace

bool CbTickerWanted() {
  GSM::MainPreferences* preferences = GSM::Preferences::getMainPreferences();
  return preferences && preferences->getCbTicker() && GSM::CbFolder().size() > 0;
}

// ---- The list -----------------------------------------------------------------------

void CCbMessageList::CreateColumns() {
  TheSmsSettings().GetColumnWidths(2, m_columnWidths);
  InsertColumn(0, u"", LVCFMT_RIGHT, m_columnWidths[0]);
  InsertColumn(1, LoadSmsString(IDS_CHANNEL), LVCFMT_LEFT, m_columnWidths[1]);
  m_columnWidths[2] = GetAvailableWidth(m_columnWidths[0] + m_columnWidths[1]);
  InsertColumn(2, LoadSmsString(IDS_TEXT), LVCFMT_LEFT, m_columnWidths[2]);
}

void CCbMessageList::FillItems() {
  DeleteAllItems();
  GSM::CbFolder folder;
  int row = 0;
  // The rows are always in channel order, whatever the folder's sort key.
  for (int channel = GSM::CbFolder::firstChannel(); channel <= GSM::CbFolder::lastChannel(); ++channel) {
    std::unique_ptr<GSM::CbMessage> message(folder.get(channel));
    if (!message) continue;
    LVITEMW item{};
    item.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<LPWSTR>(u"");
    item.iImage = 0;
    item.lParam = channel;
    const int index = InsertItem(&item);
    if (index < 0) continue;
    CString number;
    number.Format(u"%d", channel);
    SetItemText(index, 1, number);
    SetItemText(index, 2, CbOneLine(MessageText(*message)));
    ++row;
  }
  FitColumnsToWidth();
}

UINT CCbMessageList::GetContextMenuId() { return IDM_CB_CONTEXT; }

void CCbMessageList::OnContextMenuCommand(UINT command, int) {
  if (command == ID_CB_VIEW) OpenSelected();
}

void CCbMessageList::OpenSelected() {
  const int item = GetNextItem(-1, LVNI_SELECTED);
  if (item < 0) return;
  CCbViewDlg view(static_cast<int>(GetItemData(item)), nullptr);
  view.DoModal();
  SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnsureVisible(item, TRUE);
}

// ---- The view -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCbViewDlg, CDialog)
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
  ON_EN_SETFOCUS(IDC_CBV_TEXT, OnTextFocus)
END_MESSAGE_MAP()

CCbViewDlg::CCbViewDlg(int channel, CWnd* parent) : CDialog(IDD_CB_VIEW, parent), m_channel(channel) {}

void CCbViewDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_CBV_DATE_LABEL, m_dateLabel);
  DDX_Control(exchange, IDC_CBV_COUNT_LABEL, m_countLabel);
  DDX_Control(exchange, IDC_CBV_CHANNEL_LABEL, m_channelLabel);
  DDX_Control(exchange, IDC_CBV_HEADER, m_header);
  DDX_Control(exchange, IDC_CBV_TEXT, m_text);
  DDX_Control(exchange, IDC_CBV_DATE, m_date);
  DDX_Control(exchange, IDC_CBV_COUNT, m_count);
  DDX_Control(exchange, IDC_CBV_CHANNEL, m_channelField);
}

BOOL CCbViewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  FillFields();
  FitControlHeightsToFont(&m_channelField, &m_date, &m_count);
  PlaceControls(kPlaceBelow, 4, &m_header, &m_channelField);
  PlaceControls(kPlaceBelow, 2, &m_channelField, &m_date);
  PlaceControls(kPlaceBelow, 2, &m_date, &m_count);
  PlaceControls(kPlaceBelow, 6, &m_count, &m_text);
  AlignTextBaseline(&m_channelLabel, &m_channelField);
  AlignTextBaseline(&m_dateLabel, &m_date);
  AlignTextBaseline(&m_countLabel, &m_count);
  ::HideCaret(m_text.m_hWnd);
  m_text.SetSel(0, -1);
  m_text.SendMessage(EM_SCROLLCARET);
  return FALSE;
}

void CCbViewDlg::FillFields() {
  std::unique_ptr<GSM::CbMessage> message(GSM::CbFolder().get(m_channel));
  // A channel whose message has gone keeps the template's texts.
  if (!message) return;
  CString text;
  text.Format(u"%d", m_channel);
  m_channelField.SetWindowText(text);
  m_date.SetWindowText(CbDateText(message->created()));
  text.Format(u"%d", message->count());
  m_count.SetWindowText(text);
  m_text.SetWindowText(CbOneLine(MessageText(*message)));
}

void CCbViewDlg::OnPaint() {
  CPaintDC dc(this);
  CRect client, text;
  GetClientRect(&client);
  m_text.GetWindowRect(&text);
  ScreenToClient(&text);
  dc.MoveTo(0, text.top - 2);
  dc.LineTo(client.right, text.top - 2);
}

HBRUSH CCbViewDlg::OnCtlColor(CDC* dc, CWnd* control, UINT type) {
  if (control && control->GetDlgCtrlID() == IDC_CBV_TEXT) {
    const COLORREF colour = GetSysColor(COLOR_STATIC);
    dc->SetBkColor(colour);
    if (!m_textBrush.m_hObject) m_textBrush.CreateSolidBrush(colour);
    return static_cast<HBRUSH>(m_textBrush.m_hObject);
  }
  return CDialog::OnCtlColor(dc, control, type);
}

void CCbViewDlg::OnTextFocus() { ::HideCaret(m_text.m_hWnd); }

// ---- The ticker ---------------------------------------------------------------------

CCbTickerWnd::CCbTickerWnd() { SetTickerLineSource(this); }

CCbTickerWnd::~CCbTickerWnd() {
  DeleteTicker();
  if (GetTickerLineSource() == this) SetTickerLineSource(nullptr);
}

void CCbTickerWnd::ResetTicker() {
  GSM::MainPreferences* preferences = GSM::Preferences::getMainPreferences();
  const bool horizontal = preferences && preferences->getCbTickerDirection();
  if (!CbTickerWanted() || !m_hWnd) {
    DeleteTicker();
    return;
  }
  CRect rect;
  GetClientRect(&rect);
  rect.top += 2;
  rect.bottom -= 2;
  const int wanted = horizontal ? CTicker::kHorizontal : CTicker::kVertical;
  if (!MovesIn(wanted)) {
    DeleteTicker();
    SetTickerLineSource(this);
    MakeTicker(wanted, rect, GetSysColor(COLOR_STATICTEXT));
  }
  InvalidateRect(&rect, FALSE);
}

void CCbTickerWnd::FillTicker(CTicker* ticker) {
  GSM::CbFolder folder;
  const int count = folder.size();
  ticker->SetLineCount(count > 0 ? count : 0);
  // Without lines the ticker draws nothing; the next reset deletes it.
  if (count <= 0) return;
  int line = 0;
  for (int channel = GSM::CbFolder::firstChannel(); channel <= GSM::CbFolder::lastChannel() && line < count; ++channel) {
    std::unique_ptr<GSM::CbMessage> message(folder.get(channel));
    if (!message) continue;
    CString text;
    FormatCbTickerLine(channel, static_cast<uint64_t>(message->updated()), MessageText(*message), text);
    ticker->SetLine(line++, text, channel == m_highlighted);
  }
}

void CCbTickerWnd::eventMessage(int channel) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_highlighted = channel;
  ResetTicker();
}

void CCbTickerWnd::eventMainPreferencesChanged() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ResetTicker();
}

