/*
 * Shows one message, folder 0 being the inbox, and runs the commands on it. The constructor copies
 * what is shown out of the message store into members, and from then on the dialog works with
 * those copies and the message id. OnInitDialog fills the controls and adds the command bar, then
 * LayOut stacks the rows and computes the two top edges between which OnExpand and OnCollapse move
 * the text. Commands come from the menu bar through the message map, or from a tap-and-hold, which
 * the field classes turn into a WM_NOTIFY that OnNotify answers with the context menu.
 */
#include "SmsViewDlg.h"

#include "EditCommands.h"
#include "Io.h"
#include "ReclaimActivation.h"
#include "Phone.h"
#include "Sms.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "SmsMainDlg.h"
#include "SmsMessageList.h"
#include "afx/CMenu.h"
#include "afx/DataExchange.h"
#include "win32/aygshell.h"

namespace {

// Pixels of the client area. The labels end at 56, where the values begin; the values end at 211,
// so the arrows at 225 stand clear of them.
constexpr int kValueX = 56;
constexpr int kValueWidth = 155;
constexpr int kValueHeight = 14;
constexpr int kLabelX = 2;
constexpr int kLabelWidth = 54;
constexpr int kLabelHeight = 12;
constexpr int kRowStep = 14;
constexpr int kFirstRow = 18;
constexpr int kButtonX = 225;
constexpr int kButtonSize = 9;
// The arrows stand just above the text's top edge, right of the value
// fields: a child here is not clipped by its siblings, so an arrow over the
// text would be drawn over by the text's scroll bar and its taps lost to it.
constexpr int kButtonAboveText = kButtonSize + 1;
// From this many characters on, a list of several recipients gets the taller edit field instead of
// the one-line name field.
constexpr int kWideRecipients = 20;

// SendMessage returns only after the parent has handled the notification, so the header can live
// on this stack frame. A control without a parent reports nothing.
void NotifyParentOfHold(CWnd* control) {
  CWnd* parent = control->GetParent();
  if (!parent) return;
  NMHDR header{};
  header.hwndFrom = control->m_hWnd;
  header.idFrom = static_cast<UINT_PTR>(control->GetDlgCtrlID());
  header.code = GN_CONTEXTMENU;
  parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// A named contact gives "Ann (123)", one without a name just "123".
CString NameAndNumber(GSM::Contact* contact) {
  const CString name = contact->getName(4, 0, false, nullptr);
  const CString number = contact->getName(0, 1, false, nullptr);
  return name.IsEmpty() ? number : name + u" (" + number + u")";
}

}  // namespace

BEGIN_MESSAGE_MAP(CTapHoldStatic, CStatic)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CTapHoldStatic::OnTapAndHold() { NotifyParentOfHold(this); }

// Default() passes the press on to the static itself, and only when RecognizeTapAndHold returns
// false.
void CTapHoldStatic::OnLButtonDown(UINT, CPoint point) {
  if (!RecognizeTapAndHold(this, m_hWnd, point.x, point.y, false)) Default();
}

BEGIN_MESSAGE_MAP(CTapHoldSmallLabel, CSmallFontLabel)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CTapHoldSmallLabel::OnTapAndHold() { NotifyParentOfHold(this); }

void CTapHoldSmallLabel::OnLButtonDown(UINT, CPoint point) {
  if (!RecognizeTapAndHold(this, m_hWnd, point.x, point.y, false)) Default();
}

// Several ids share a handler, which therefore cannot tell them apart. Choices from the context
// menu do not pass through here: TrackPopupMenu returns them straight to ShowContextMenu.
BEGIN_MESSAGE_MAP(CSmsViewDlg, CDialog)
  ON_MESSAGE(WM_HELP, OnHelp)
  ON_WM_ERASEBKGND_RECLAIM()
  ON_BN_CLICKED(IDC_VIEW_DOWN, OnExpand)
  ON_BN_CLICKED(IDC_VIEW_UP, OnCollapse)
  ON_COMMAND(ID_VIEW_REPLY, OnReply)
  ON_COMMAND(10235, OnReply)
  ON_COMMAND(ID_VIEW_FORWARD, OnForward)
  ON_COMMAND(10234, OnForward)
  ON_COMMAND(10254, OnForward)
  ON_COMMAND(ID_VIEW_DELETE, OnDelete)
  ON_COMMAND(10232, OnDelete)
  ON_COMMAND(10252, OnDelete)
  ON_COMMAND(ID_VIEW_CALL_INBOX, OnCall)
  ON_COMMAND(ID_VIEW_CALL_OUTBOX, OnCall)
  ON_COMMAND(10230, OnCall)
  ON_COMMAND(10250, OnCall)
  ON_COMMAND(ID_VIEW_SEND_NOW, OnSendNow)
  ON_COMMAND(10255, OnSendNow)
  ON_COMMAND(ID_VIEW_COPY_TO_PHONEBOOK, OnCopyToPhoneBook)
  ON_COMMAND(ID_COPY_TO_PHONEBOOK_INBOX, OnCopyToPhoneBook)
  ON_COMMAND(ID_COPY_TO_PHONEBOOK_OUTBOX, OnCopyToPhoneBook)
  ON_COMMAND(ID_VIEW_NEW_INBOX, OnNew)
  ON_COMMAND(ID_VIEW_NEW_OUTBOX, OnNew)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

LRESULT CSmsViewDlg::OnHelp(WPARAM, LPARAM) { return ShowSmsHelp(); }

// The message pointer is not kept, so changes made to the message while the dialog is open do not
// show. m_deleted is already settled here, before the dialog runs.
CSmsViewDlg::CSmsViewDlg(int32_t id, int folder, CWnd* parent)
    : CDialog(IDD_VIEW_MESSAGE, parent), m_id(id), m_folder(folder) {
  GSM::Message* message = GSM::sms.getById(id);
  if (!message) {
    // Gone meanwhile: the fields stay empty and the status says so.
    m_deleted = true;
    // m_status still has its initial value cDeleted, from which the status row takes its text.
    return;
  }
  m_serviceCentre = message->getServiceCentre();
  // The array belongs to the caller, so it is freed once m_messageText holds its own copy. A null
  // text leaves the member empty.
  if (WCHAR* text = message->getText()) {
    m_messageText = text;
    delete[] text;
  }
  m_validity = message->getValidityPeriod();
  m_status = message->getStatus();
  m_deleted = m_status == GSM::Message::cDeleted;
  GSM::Folder* recipients = message->getContacts();
  // Null for a missing list, an empty list or an empty first slot; name, number and recipient text
  // then stay empty.
  GSM::Contact* first = recipients && recipients->size() > 0 ? recipients->get(0) : nullptr;
  if (first) {
    m_name = first->getName(4, 0, false, nullptr);
    m_number = first->getName(0, 1, false, nullptr);
    m_hasName = !m_name.IsEmpty();
  }
  if (folder == 1 && first) {
    m_recipientsText = NameAndNumber(first);
    m_recipientCount = 1;
    // A named recipient starts a new line and a bare number continues the current one: Ann (1),
    // Bob (2) and 3 give "Ann (1),\r\nBob (2), 3". Empty slots are skipped and not counted, so
    // m_recipientCount can be less than size().
    for (int i = 1; i < recipients->size(); ++i) {
      GSM::Contact* next = recipients->get(i);
      if (!next) continue;
      ++m_recipientCount;
      const bool named = !CString(next->getName(4, 0, false, nullptr)).IsEmpty();
      m_recipientsText += (named ? u",\r\n" : u", ") + NameAndNumber(next);
    }
  }
  m_sameCentre = message->useSameServiceCentre();
  m_date = message->getDate();
}

CSmsViewDlg::~CSmsViewDlg() = default;

UINT CSmsViewDlg::StatusTextId(int status) {
  switch (status) {
    case GSM::Message::cDeleted: return IDS_STATUS_DELETED;
    case GSM::Message::cIncomplete: return IDS_STATUS_INCOMPLETE;
    case GSM::Message::cUnread: return IDS_STATUS_UNREAD;
    case GSM::Message::cRead: return IDS_STATUS_READ;
    case GSM::Message::cForwarded: return IDS_STATUS_FORWARDED;
    case GSM::Message::cReplied: return IDS_STATUS_REPLIED;
    case GSM::Message::cNotSent: return IDS_STATUS_NOT_SENT;
    case GSM::Message::cSendNow: return IDS_STATUS_SEND_NOW;
    case GSM::Message::cSent: return IDS_STATUS_SENT;
    case GSM::Message::cFailed: return IDS_STATUS_FAILED;
    default: return IDS_STATUS_UNKNOWN;
  }
}

// The five periods use consecutive string ids, so the string table must keep them in this order:
// cOneWeek gives IDS_VALIDITY_FIRST + 3. Any other value reads as unknown.
UINT CSmsViewDlg::ValidityTextId(int validity) {
  switch (validity) {
    case GSM::Message::cOneHour: return IDS_VALIDITY_FIRST;
    case GSM::Message::cSixHours: return IDS_VALIDITY_FIRST + 1;
    case GSM::Message::cOneDay: return IDS_VALIDITY_FIRST + 2;
    case GSM::Message::cOneWeek: return IDS_VALIDITY_FIRST + 3;
    case GSM::Message::cMaximum: return IDS_VALIDITY_FIRST + 4;
    default: return IDS_VALIDITY_UNKNOWN;
  }
}

// The order matters. "a\r\nb\rc" becomes "a\nb\rc", then "a\nb\nc", then "a\r\nb\r\nc". Without
// the first step each "\r\n" would turn into two breaks.
CString CSmsViewDlg::NormaliseLineBreaks(const CString& text) {
  CString result = text;
  result.Replace(u"\r\n", u"\n");
  result.Replace(u'\r', u'\n');
  result.Replace(u"\n", u"\r\n");
  return result;
}

// DDX_Control subclasses the dialog's controls with these members, which is what lets the
// tap-and-hold fields receive their button presses.
void CSmsViewDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_VIEW_RECIPIENTS, m_recipients);
  DDX_Control(exchange, IDC_VIEW_REPLY, m_reply);
  DDX_Control(exchange, IDC_VIEW_SCA, m_sca);
  DDX_Control(exchange, IDC_VIEW_VALIDITY, m_validityField);
  DDX_Control(exchange, IDC_VIEW_STATUS, m_statusField);
  DDX_Control(exchange, IDC_VIEW_DATE, m_dateField);
  DDX_Control(exchange, IDC_VIEW_NAME, m_nameField);
  DDX_Control(exchange, IDC_VIEW_NUMBER, m_numberField);
  DDX_Control(exchange, IDC_VIEW_DATE_LABEL, m_dateLabel);
  DDX_Control(exchange, IDC_VIEW_REPLY_LABEL, m_replyLabel);
  DDX_Control(exchange, IDC_VIEW_SCA_LABEL, m_scaLabel);
  DDX_Control(exchange, IDC_VIEW_VALIDITY_LABEL, m_validityLabel);
  DDX_Control(exchange, IDC_VIEW_STATUS_LABEL, m_statusLabel);
  DDX_Control(exchange, IDC_VIEW_NAME_LABEL, m_nameLabel);
  DDX_Control(exchange, IDC_VIEW_TEXT, m_text);
}

BOOL CSmsViewDlg::OnInitDialog() {
  // The base call runs DoDataExchange, so the control members have windows only from here on.
  CDialog::OnInitDialog();
  // Members, because OnCtlColor hands out their handles at each repaint and the system does not
  // take them over.
  m_whiteBrush.CreateSolidBrush(RGB(255, 255, 255));
  m_greyBrush.CreateSolidBrush(RGB(192, 192, 192));
  m_downButton.AutoLoad(IDC_VIEW_DOWN, this);
  m_upButton.AutoLoad(IDC_VIEW_UP, this);
  LOGFONTW header{};
  header.lfHeight = 13;
  header.lfWeight = FW_BOLD;
  const std::u16string face = u"Tahoma";
  // This copies the six letters without a terminator; the zero after them comes from the
  // value-initialised structure.
  std::copy(face.begin(), face.end(), header.lfFaceName);
  // The control only refers to the font, so m_headerFont has to live as long as the window does.
  if (m_headerFont.CreateFontIndirect(&header)) GetDlgItem(IDC_VIEW_HEADER)->SetFont(&m_headerFont);
  const CString colon = LoadSmsString(IDS_SEPARATOR);
  m_dateLabel.SetWindowText(LoadSmsString(IDS_DATE) + colon);
  m_statusLabel.SetWindowText(LoadSmsString(IDS_STATUS) + colon);
  m_validityLabel.SetWindowText(LoadSmsString(IDS_VALIDITY) + colon);
  m_scaLabel.SetWindowText(LoadSmsString(IDS_SCA) + colon);
  m_replyLabel.SetWindowText(LoadSmsString(IDS_REPLY) + colon);
  m_nameLabel.SetWindowText(LoadSmsString(m_folder == 0 ? IDS_FROM : IDS_TO) + colon);
  m_dateField.SetWindowText(m_date);
  m_statusField.SetWindowText(LoadSmsString(StatusTextId(m_status)));
  m_sca.SetWindowText(m_serviceCentre);
  m_reply.SetWindowText(LoadSmsString(m_sameCentre ? IDS_PREPAID_REPLY : IDS_REPLY_NOT_PREPAID));
  m_validityField.SetWindowText(LoadSmsString(ValidityTextId(m_validity)));
  GetDlgItem(IDC_VIEW_HEADER)->SetWindowText(u"   " + LoadSmsString(m_folder == 0 ? IDS_INBOX : IDS_OUTBOX));
  // Each step runs only if the one before it succeeded. If any fails, the dialog ends as
  // cancelled, since the menu bar carries its commands.
  if (!m_commandBar.CreateEx(this, WS_CHILD | WS_VISIBLE | CBRS_TOP) ||
      !m_commandBar.InsertMenuBar(m_folder == 0 ? IDM_VIEW_INBOX_BAR : IDM_VIEW_OUTBOX_BAR) ||
      !m_commandBar.AddAdornments(0)) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // LayOut reads the client size to give the text the remaining height, so it has to follow the
  // fitting of the window.
  FitAboveCommandBar(this, m_commandBar);
  LayOut();
  return TRUE;
}

// The recipient block chooses y, the top of the date row, and everything below is an offset from
// it. For an inbox message with a named sender y is 42: date at 42, status at 56, centre at 70,
// reply path at 84. The text then starts at 58 when collapsed and at 101 when expanded.
void CSmsViewDlg::LayOut() {
  CRect client;
  GetClientRect(&client);
  auto place = [](CWnd& control, int x, int y, int width, int height) { control.MoveWindow(x, y, width, height); };
  auto row = [&](CWnd& label, CWnd& value, int y) {
    place(value, kValueX, y, kValueWidth, kValueHeight);
    // Two pixels lower and two less high than the value, so both end at y + 14.
    place(label, kLabelX, y + 2, kLabelWidth, kLabelHeight);
    label.ShowWindow(SW_SHOW);
    value.ShowWindow(SW_SHOW);
  };
  int y = 0;
  m_recipients.ShowWindow(SW_HIDE);
  // The edit field covers 18 to 46, so the date row starts at 48.
  if (m_folder == 1 && m_recipientCount >= 2 && m_recipientsText.GetLength() >= kWideRecipients) {
    m_nameField.ShowWindow(SW_HIDE);
    m_numberField.ShowWindow(SW_HIDE);
    m_recipients.SetWindowText(m_recipientsText);
    place(m_recipients, kValueX, kFirstRow, kValueWidth, 28);
    m_recipients.ShowWindow(SW_SHOW);
    y = 48;
  } else if (m_folder == 1 && m_recipientCount >= 2) {
    // A short list such as "12345, 67890", 12 characters, fits the name field; the row ends at 32.
    m_numberField.ShowWindow(SW_HIDE);
    m_nameField.SetWindowText(m_recipientsText);
    place(m_nameField, kValueX, kFirstRow, kValueWidth, kValueHeight);
    y = 32;
  } else if (m_hasName) {
    m_nameField.SetWindowText(m_name);
    m_numberField.SetWindowText(m_number);
    place(m_nameField, kValueX, kFirstRow, kValueWidth, kValueHeight);
    // The number starts at 30, two pixels into the name's field, and ends at 42, where the date
    // row begins.
    place(m_numberField, kValueX, 30, kValueWidth, kLabelHeight);
    m_numberField.ShowWindow(SW_SHOW);
    y = 42;
  } else {
    // The number takes the name's place. A message that was not found also comes here, with both
    // texts empty.
    m_nameField.SetWindowText(m_number);
    m_numberField.ShowWindow(SW_HIDE);
    place(m_nameField, kValueX, kFirstRow, kValueWidth, kValueHeight);
    y = 32;
  }
  place(m_nameLabel, kLabelX, kFirstRow + 2, kLabelWidth, kLabelHeight);
  row(m_dateLabel, m_dateField, y);
  row(m_statusLabel, m_statusField, y + kRowStep);
  row(m_scaLabel, m_sca, y + 2 * kRowStep);
  // The inbox has no validity row. Its last row ends at y + 56 and the text follows at y + 59; the
  // outbox has one row more, hence 59 + 14 = 73.
  if (m_folder == 0) {
    row(m_replyLabel, m_reply, y + 3 * kRowStep);
    m_validityLabel.ShowWindow(SW_HIDE);
    m_validityField.ShowWindow(SW_HIDE);
    m_expandedTop = y + 59;
  } else {
    row(m_validityLabel, m_validityField, y + 3 * kRowStep);
    row(m_replyLabel, m_reply, y + 4 * kRowStep);
    m_expandedTop = y + 73;
  }
  // The date row ends at y + 14. The collapsed text starts just below it and lies over the
  // remaining rows, which stay in place underneath.
  m_collapsedTop = y + 16;
  m_text.SetWindowText(NormaliseLineBreaks(m_messageText));
  place(m_text, 0, m_collapsedTop, client.Width(), client.Height() - m_collapsedTop);
  CWnd* down = GetDlgItem(IDC_VIEW_DOWN);
  CWnd* up = GetDlgItem(IDC_VIEW_UP);
  // With y at 42 the arrow covers 48 to 57, just above the text at 58.
  if (down) place(*down, kButtonX, m_collapsedTop - kButtonAboveText, kButtonSize, kButtonSize);
  if (up) {
    place(*up, kButtonX, m_expandedTop - kButtonAboveText, kButtonSize, kButtonSize);
    // The dialog opens collapsed, so only the down arrow shows at first.
    up->ShowWindow(SW_HIDE);
  }
  // The header line and the buttons stay above the text.
  if (down) down->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// What expands is the details: the text moves down to m_expandedTop, loses that much height and
// uncovers the rows beneath it.
void CSmsViewDlg::OnExpand() {
  CRect client;
  GetClientRect(&client);
  m_text.MoveWindow(0, m_expandedTop, client.Width(), client.Height() - m_expandedTop);
  GetDlgItem(IDC_VIEW_DOWN)->ShowWindow(SW_HIDE);
  CWnd* up = GetDlgItem(IDC_VIEW_UP);
  up->ShowWindow(SW_SHOW);
  // A null insert-after window means HWND_TOP, and SWP_NOZORDER is absent, so the call raises the
  // arrow without moving or resizing it.
  up->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The reverse of OnExpand: the text slides back over the rows and the arrows change places.
void CSmsViewDlg::OnCollapse() {
  CRect client;
  GetClientRect(&client);
  m_text.MoveWindow(0, m_collapsedTop, client.Width(), client.Height() - m_collapsedTop);
  GetDlgItem(IDC_VIEW_UP)->ShowWindow(SW_HIDE);
  CWnd* down = GetDlgItem(IDC_VIEW_DOWN);
  down->ShowWindow(SW_SHOW);
  down->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Works from the id alone and closes with IDCANCEL, whereas DeleteMessage closes with IDOK.
void CSmsViewDlg::OnReply() {
  GSM::sms.reply(m_id);
  EndDialog(IDCANCEL);
}

void CSmsViewDlg::OnForward() {
  GSM::sms.forward(m_id);
  EndDialog(IDCANCEL);
}

// Any answer but Yes leaves the dialog open and the message as it was.
void CSmsViewDlg::OnDelete() {
  if (MessageBox(LoadSmsString(IDS_DELETE_QUESTION), LoadSmsString(AFX_IDS_APP_TITLE), MB_YESNO | MB_ICONQUESTION) !=
      IDYES) {
    return;
  }
  DeleteMessage();
}

// Deleting is a change of status. The dialog closes with IDOK even when the store refuses, so
// m_deleted, not the result, tells whether it worked.
void CSmsViewDlg::DeleteMessage() {
  if (GSM::sms.setStatus(m_id, GSM::Message::cDeleted).isOk()) m_deleted = true;
  RefreshMainWindow();
  EndDialog(IDOK);
}

void CSmsViewDlg::OnCall() {
  GSM::Phone::makeCall(m_number);
  EndDialog(IDCANCEL);
}

// The application's flag is cleared only when the store accepts the new status; the list is
// refreshed and the dialog closed either way.
void CSmsViewDlg::OnSendNow() {
  if (GSM::sms.setStatus(m_id, GSM::Message::cSendNow).isOk()) TheSmsApp().m_progressDismissed = false;
  RefreshMainWindow();
  EndDialog(IDCANCEL);
}

// m_number is the first recipient's number, also when an outbox message has several. The dialog
// stays open.
void CSmsViewDlg::OnCopyToPhoneBook() { CopyNumberToPhoneBook(this, m_number); }

void CSmsViewDlg::OnNew() {
  // The cast gives the null its type, so the call names the Contact* form, without a contact.
  GSM::sms.newMessage(static_cast<GSM::Contact*>(nullptr));
  EndDialog(IDCANCEL);
}

void CSmsViewDlg::RefreshMainWindow() {
  if (CSmsMainDlg* main = TheSmsApp().m_mainWindow) main->RefreshCurrentList();
}

// Only the code is looked at, not the sending control, so each field opens the same menu.
BOOL CSmsViewDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->code == GN_CONTEXTMENU) {
    ShowContextMenu();
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, result);
}

void CSmsViewDlg::ShowContextMenu() {
  CMenu menu;
  if (!menu.LoadMenu(m_folder == 0 ? IDM_INBOX_CONTEXT : IDM_OUTBOX_CONTEXT)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  // These two commands are taken out before the menu shows; the switch below has no case for them.
  popup->RemoveMenu(m_folder == 0 ? ID_VIEW_INBOX : ID_VIEW_OUTBOX, MF_BYCOMMAND);
  popup->RemoveMenu(m_folder == 0 ? ID_DELETE_SOME_INBOX : ID_DELETE_SOME_OUTBOX, MF_BYCOMMAND);
  // The position of the tap in screen coordinates, two signed 16-bit halves. Without the casts to
  // short, a coordinate of -5 would read as 65531.
  const DWORD position = GetMessagePos();
  const UINT command = static_cast<UINT>(popup->TrackPopupMenu(
      TPM_LEFTALIGN | TPM_RETURNCMD, static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)), this));
  // The popup goes with its menu, but the chosen id is already in command. A menu closed without a
  // choice gives 0 and falls to the default.
  menu.DestroyMenu();
  switch (command) {
    case ID_COPY_TO_PHONEBOOK_INBOX:
    case ID_COPY_TO_PHONEBOOK_OUTBOX:
      OnCopyToPhoneBook();
      break;
    case ID_CALL_INBOX:
    case ID_CALL_OUTBOX:
      if (!m_number.IsEmpty()) GSM::Phone::makeCall(m_number);
      EndDialog(IDCANCEL);
      break;
    case ID_DELETE_INBOX:
    case ID_DELETE_OUTBOX:
      OnDelete();
      break;
    case ID_FORWARD_INBOX:
    case ID_FORWARD_OUTBOX:
      OnForward();
      break;
    case ID_REPLY:
      OnReply();
      break;
    case ID_SEND_NOW:
      OnSendNow();
      break;
    default:
      break;
  }
}

// The background colour fills behind the characters and the brush fills the rest of the control,
// so the two must match or the text would stand in boxes of another colour. A null control counts
// as id 0 and keeps the base class's brush.
HBRUSH CSmsViewDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  HBRUSH brush = CDialog::OnCtlColor(dc, control, kind);
  const int id = control ? control->GetDlgCtrlID() : 0;
  if (id == IDC_VIEW_TEXT || id == IDC_VIEW_RECIPIENTS) {
    dc->SetBkColor(RGB(255, 255, 255));
    return static_cast<HBRUSH>(m_whiteBrush.m_hObject);
  }
  if (id == IDC_VIEW_HEADER) {
    dc->SetBkColor(RGB(192, 192, 192));
    return static_cast<HBRUSH>(m_greyBrush.m_hObject);
  }
  return brush;
}
