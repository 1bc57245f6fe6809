/*
 * Runs one compose window from opening to sending, keeping or discarding a single GSM::Message.
 * The constructor fills the text members, OnInitDialog brings up the controls, and the change
 * handlers refresh the cached text and recipient count on which the labels and SEND depend. OnSend
 * writes the typed recipients into the message, then goes through SendOne, directly or once per
 * recipient by way of SendPerRecipient. m_message is null once the message has been handed back,
 * and the code tests for that throughout. The window deletes itself in PostNcDestroy, so nothing
 * may use it after DestroyWindow.
 */
#include "SmsComposeDlg.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>

#include "EditCommands.h"
#include "Library.h"
#include "MainPreferences.h"
#include "MessageContainer.h"
#include "Preferences.h"
#include "ServiceCentre.h"
#include "ServiceCentreContainer.h"
#include "Sms.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "SmsSettings.h"
#include "afx/CMenu.h"
#include "afx/DataExchange.h"
#include "afx/ModuleState.h"
#include "win32/aygshell.h"
#include "win32/kernel.h"

namespace {

// The number of consecutive string ids from IDS_VALIDITY_FIRST. Their order is the list order that
// IndexOfValidity and ValidityOfIndex translate, so a new text needs both functions to agree.
constexpr UINT kValidityTexts = 5;
constexpr int kEditorTop = 47;
constexpr int kEditorTopWithDetails = 100;
constexpr int kLabelHeight = 12;
constexpr int kCounterWidth = 160;
// Shown and hidden as one group. IDC_DOWN is left out because it is visible exactly when these are
// not.
constexpr UINT kDetailControls[] = {IDC_SCA_LABEL, IDC_SCA, IDC_VALIDITY_LABEL, IDC_VALIDITY, IDC_SAME_SCA, IDC_UP};
constexpr UINT kChildNotificationLowersPanel = 8;
constexpr int kMaxFavouriteText = 256;

// The same getName arguments give the phone value in LoadRecipientValues. A missing contact
// becomes an empty string.
CString RecipientNumber(GSM::Contact* contact) {
  return contact ? CString(contact->getName(0, 1, false, nullptr)) : CString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CSmsComposeDlg, CModuleDialog)
  ON_MESSAGE(WM_HELP, OnHelp)
  ON_EN_CHANGE(IDC_MESSAGE_TEXT, OnTextChange)
  ON_CBN_SELCHANGE(IDC_TEMPLATES, OnTemplateSelected)
  ON_BN_CLICKED(IDC_SEND, OnSend)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
  ON_COMMAND(ID_EDIT_DELETE, OnEditDelete)
  ON_BN_CLICKED(IDC_DOWN, OnDetailsDown)
  ON_BN_CLICKED(IDC_UP, OnDetailsUp)
  ON_BN_CLICKED(IDC_RECP, OnRecipientsButton)
  ON_EN_CHANGE(IDC_RECIPIENTS, OnRecipientsChange)
  ON_EN_UPDATE(IDC_RECIPIENTS, OnRecipientsUpdate)
  ON_COMMAND(ID_PHONEBOOK, OnPhoneBookButton)
  ON_CBN_SELCHANGE(IDC_VALIDITY, OnValiditySelected)
  ON_EN_SETFOCUS(IDC_RECIPIENTS, OnRecipientsFocus)
  ON_EN_SETFOCUS(IDC_MESSAGE_TEXT, OnTextFocus)
  ON_WM_SIZE()
  ON_EN_KILLFOCUS(IDC_RECIPIENTS, OnRecipientsKillFocus)
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
  ON_CBN_DROPDOWN(IDC_TEMPLATES, OnTemplateDropDown)
  ON_CBN_CLOSEUP(IDC_TEMPLATES, OnTemplateCloseUp)
END_MESSAGE_MAP()

LRESULT CSmsComposeDlg::OnHelp(WPARAM, LPARAM) { return ShowSmsHelp(); }

// No window exists yet, so only the member strings are filled. A forwarded message brings its text
// but not its recipients; one with another status brings its recipients but not its text.
CSmsComposeDlg::CSmsComposeDlg(GSM::Message* message) : CModuleDialog(IDD_COMPOSE, nullptr), m_message(message) {
  if (!message) return;
  GSM::Folder* recipients = message->getContacts();
  if (message->getStatus() != GSM::Message::cForwarded) {
    for (int i = 0; recipients && i < recipients->size(); ++i) {
      if (!m_recipientsText.IsEmpty()) m_recipientsText += u",";
      m_recipientsText += RecipientNumber(recipients->get(i));
      // Each call starts from empty values, so after the loop the last recipient's values remain.
      // ExpandedText loads the first recipient's again before the fields are filled.
      LoadRecipientValues(recipients->get(i));
    }
  } else if (WCHAR* text = message->getText()) {
    // The array from getText belongs to the caller: it is copied first and then freed with
    // delete[].
    CString body(text);
    delete[] text;
    // The order matters: pairs are reduced before lone returns, or a pair would end up as two
    // breaks. "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc", the form an edit control shows
    // as line breaks.
    body.Replace(u"\r\n", u"\n");
    body.Replace(u'\r', u'\n');
    body.Replace(u"\n", u"\r\n");
    // The empty first line leaves room to write above the forwarded body. As the text is no longer
    // empty, OnInitDialog adds neither greeting nor signature and puts the focus in the recipients
    // field.
    m_messageText = u"\r\n" + body;
  }
}

// Covers a window destroyed with its message still in hand. After a successful send m_message is
// already null and this does nothing.
CSmsComposeDlg::~CSmsComposeDlg() { DiscardMessage(); }

void CSmsComposeDlg::DiscardMessage() {
  if (m_message) m_message->endEdit(true);
  m_message = nullptr;
}

// Text is what makes a message worth keeping: recipients without text are dropped, while existing
// text with changed recipients is kept. A window that was never created, or whose message is
// already gone, also returns false.
bool CSmsComposeDlg::KeepUnsent() {
  if (!m_message || !m_hWnd) return false;
  UpdateData(TRUE);
  if (m_messageText.IsEmpty() || (m_messageText == m_openedText && m_recipientsText == m_openedRecipients)) {
    return false;
  }
  // Must come before ExpandedText, which takes the recipient fields from the first contact in the
  // message's folder.
  FillRecipients();
  // Filled in as sending would fill them: the outbox holds what goes out.
  FillMessage(ExpandedText());
  // Stored without being sent, which the library's own end of an edit
  // would start: nobody asked for it to go, and the line may be gone.
  m_message->setStatus(GSM::Message::cNotSent);
  GSM::MessageContainer* outbox = GSM::sms.getBox(GSM::Sms::cOutbox, GSM::MessageContainer::cByDate);
  int32_t id = 0;
  if (outbox) {
    // The lock spans taking the id and inserting under it, so no other holder of the lock can take
    // the same id in between. An id of 0 stands for "not stored" from here on.
    std::lock_guard<std::recursive_mutex> guard(GSM::MessageContainer::lock());
    id = outbox->getNextId();
    m_message->setId(id);
    if (!outbox->insert(m_message)) id = 0;
  }
  // Comes after the insert because m_message is null afterwards; the id needed below is kept in a
  // local variable.
  DiscardMessage();
  // Tells the library's receivers of the stored message; status 6 sends nothing.
  if (id != 0) GSM::sms.setStatus(id, GSM::Message::cNotSent);
  return id != 0;
}

// UpdateData(TRUE) runs this to copy the controls into m_recipientsText, m_messageText and
// m_sameCentreState. Handlers therefore call it before they read those members, and set the
// control themselves when they change a text member.
void CSmsComposeDlg::DoDataExchange(CDataExchange* exchange) {
  CModuleDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_COUNTER, m_counterLabel);
  DDX_Control(exchange, IDC_RECIPIENT_COUNT, m_recipientCountLabel);
  DDX_Control(exchange, IDC_VALIDITY_LABEL, m_validityLabel);
  DDX_Control(exchange, IDC_SCA_LABEL, m_scaLabel);
  DDX_Control(exchange, IDC_TEMPLATE_LABEL, m_templateLabel);
  DDX_Control(exchange, IDC_TO_LABEL, m_toLabel);
  DDX_Control(exchange, IDC_SCA, m_serviceCentre);
  DDX_Control(exchange, IDC_SAME_SCA, m_sameCentre);
  DDX_Control(exchange, IDC_RECIPIENTS, m_recipients);
  DDX_Control(exchange, IDC_MESSAGE_TEXT, m_editor);
  DDX_Control(exchange, IDC_TEMPLATES, m_templates);
  DDX_Control(exchange, IDC_VALIDITY, m_validity);
  DDX_Text(exchange, IDC_RECIPIENTS, m_recipientsText);
  DDX_Text(exchange, IDC_MESSAGE_TEXT, m_messageText);
  DDX_Check(exchange, IDC_SAME_SCA, m_sameCentreState);
}

BOOL CSmsComposeDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  m_senderInformationMissing = false;
  ComposeEditingFlag = true;
  m_detailsShown = false;
  m_recipientCount = 0;
  m_greyBrush.CreateSolidBrush(RGB(192, 192, 192));
  m_templatePlaceholder = LoadSmsString(IDS_INSERT_TEMPLATE);
  GetClientRect(&m_clientRect);
  m_downButton.AutoLoad(IDC_DOWN, this);
  m_upButton.AutoLoad(IDC_UP, this);
  m_sendButton.AutoLoad(IDC_SEND, this);
  m_recipientsButton.AutoLoad(IDC_RECP, this);
  for (UINT id : kDetailControls) GetDlgItem(static_cast<int>(id))->ShowWindow(SW_HIDE);
  PlaceEditor();

  // On failure the window stays without m_ready, which is how IsReady tells the caller that setup
  // did not finish.
  if (!CreateCommandBar(IDM_COMPOSE_BAR, IDR_COMPOSE_TOOLBAR)) return FALSE;
  m_ready = true;
  // The counters go below the editor now, not only when a later resize
  // comes (the input panel's), which may not.
  PlaceEditorAndCounters();

  for (const CString& name : TheSmsApp().Store().TemplateNames()) {
    m_templates.AddString(name);
  }
  // InsertString puts the placeholder at index 0 even in a sorted list. The template handlers rely
  // on finding it there while the list is closed.
  m_templates.InsertString(0, m_templatePlaceholder);
  m_templates.SetCurSel(0);

  // Remembered before the greeting goes in, so that a greeting does not suppress the signature. It
  // also decides the focus at the end.
  const bool wasEmpty = m_messageText.IsEmpty();
  const SmsSettings& settings = TheSmsSettings();
  int startCaret = 0;
  if (settings.insertGreeting && m_messageText.IsEmpty()) {
    // The greeting goes through the editor's own template insertion and is then read back, so
    // m_messageText holds what the editor made of it, less trailing spaces.
    m_editor.InsertTemplate(LoadSmsString(IDS_GREETING_TEMPLATE));
    m_editor.GetWindowText(m_messageText);
    m_messageText.TrimRight(u' ');
    m_editor.SetWindowText(m_messageText);
  }
  if (settings.insertSignature && wasEmpty) {
    CString first;
    m_editor.GetWindowText(first);
    if (!first.IsEmpty()) {
      // The editor is emptied so that the signature can be expanded alone and joined to the
      // greeting afterwards. The caret goes past one line break: after a greeting of 5 characters
      // it stands at 7, the start of the empty line between the two parts.
      m_editor.SetWindowText(u"");
      startCaret = first.GetLength() + 2;
    }
    m_editor.InsertTemplate(LoadSmsString(IDS_SIGNATURE_TEMPLATE));
    CString second;
    m_editor.GetWindowText(second);
    first.TrimRight(u' ');
    second.TrimLeft(u' ');
    if (first.IsEmpty()) {
      m_messageText = second;
    } else {
      m_messageText.Format(u"%s\r\n\r\n%s", static_cast<LPCWSTR>(first), static_cast<LPCWSTR>(second));
    }
    m_editor.SetWindowText(m_messageText);
  }
  // Called directly so the counters match the text set above without depending on a change
  // notification.
  OnTextChange();
  m_editor.SetSel(startCaret, startCaret);
  m_editor.SendMessage(EM_SCROLLCARET);

  FillValidityList();
  GSM::MainPreferences* preferences = GSM::Preferences::getMainPreferences();
  m_validity.SetCurSel(IndexOfValidity(preferences ? preferences->getDefaultValidityPeriod() : 0));
  if (preferences && preferences->getDefaultUseSameServiceCentre()) m_sameCentre.SetCheck(BST_CHECKED);
  m_serviceCentre.SetWindowText(CurrentServiceCentre());

  // SEND starts disabled; OnRecipientsChange enables it again when the window opens with both
  // recipients and text.
  GetDlgItem(IDC_SEND)->EnableWindow(FALSE);
  if (m_recipients.GetWindowTextLength() > 0) OnRecipientsChange();
  // eventFolderChanged appends whatever this folder holds, so earlier choices are cleared out
  // before this window uses it.
  if (GSM::Folder* chosen = GSM::PhoneBook::getFolder(GSM::PhoneBook::cRecipientFolder)) chosen->clear();

  // Taken after greeting and signature are in place, so a window holding nothing else counts as
  // untouched in KeepUnsent. A later step that changes either field would have to come before
  // this.
  m_editor.GetWindowText(m_openedText);
  m_recipients.GetWindowText(m_openedRecipients);
  m_editor.SetFocus();
  if (!wasEmpty) m_recipients.SetFocus();
  // FALSE tells the dialog manager that the focus has been set here; TRUE would move it to the
  // first control.
  return FALSE;
}

// Any missing link, whether preferences, list or current entry, gives an empty string, which
// FillMessage treats as "leave the centre alone".
CString CSmsComposeDlg::CurrentServiceCentre() {
  GSM::MainPreferences* preferences = GSM::Preferences::getMainPreferences();
  GSM::ServiceCentreContainer* centres = preferences ? preferences->getServiceCentres() : nullptr;
  GSM::ServiceCentre* current = centres ? centres->get(centres->getCurrent()) : nullptr;
  return current ? CString(current->getNumber()) : CString();
}

void CSmsComposeDlg::FillValidityList() {
  if (m_validity.GetCount() > 0) m_validity.ResetContent();
  for (UINT id = IDS_VALIDITY_FIRST; id < IDS_VALIDITY_FIRST + kValidityTexts; ++id) {
    m_validity.AddString(LoadSmsString(id));
  }
}

// The editor takes what is left between the controls above and one label row below. In a client
// area 268 high that is 268 - 47 - 12 = 209, or 156 with the details open; a very small window
// gives 0, not a negative height.
void CSmsComposeDlg::PlaceEditor() {
  if (!m_editor.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int top = m_detailsShown ? kEditorTopWithDetails : kEditorTop;
  const int height = client.Height() - top - kLabelHeight;
  m_editor.MoveWindow(client.left, top, client.Width(), std::max(height, 0));
}

void CSmsComposeDlg::OnSize(UINT type, int cx, int cy) {
  CModuleDialog::OnSize(type, cx, cy);
  PlaceEditorAndCounters();
}

void CSmsComposeDlg::PlaceEditorAndCounters() {
  // A size message can arrive before DDX_Control has attached the controls; there is nothing to
  // place until then.
  if (!m_editor.m_hWnd) return;
  PlaceEditor();
  CRect editor;
  m_editor.GetWindowRect(&editor);
  // GetWindowRect answers in screen coordinates, while MoveWindow on a child expects the parent's
  // client coordinates.
  ScreenToClient(&editor);
  CRect client;
  GetClientRect(&client);
  // The counter keeps a fixed width at the right and the recipient count gets the rest: in a
  // client area 240 wide, 80 and 160.
  m_recipientCountLabel.MoveWindow(client.left, editor.bottom, client.Width() - kCounterWidth, kLabelHeight);
  m_counterLabel.MoveWindow(client.Width() - kCounterWidth, editor.bottom, kCounterWidth, kLabelHeight);
  ::SetWindowPos(m_recipientCountLabel.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetWindowPos(m_counterLabel.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  UpdateLabels();
}

void CSmsComposeDlg::OnDetailsDown() {
  m_detailsShown = true;
  for (UINT id : kDetailControls) GetDlgItem(static_cast<int>(id))->ShowWindow(SW_SHOW);
  GetDlgItem(IDC_DOWN)->ShowWindow(SW_HIDE);
  // Lays the window out again for the new state. The zero sizes do not affect the placement, which
  // reads the client area itself.
  OnSize(SIZE_RESTORED, 0, 0);
}

void CSmsComposeDlg::OnDetailsUp() {
  m_detailsShown = false;
  for (UINT id : kDetailControls) GetDlgItem(static_cast<int>(id))->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_DOWN)->ShowWindow(SW_SHOW);
  OnSize(SIZE_RESTORED, 0, 0);
}

// Empty for no recipient or one; the number is shown from two upwards.
CString CSmsComposeDlg::RecipientCountText() const {
  CString text;
  if (m_recipientCount > 1) text.Format(u"%d %s", m_recipientCount, static_cast<LPCWSTR>(LoadSmsString(IDS_RECIPIENTS)));
  return text;
}

// Counts the text as typed, with its fields not yet expanded, so the message sent can have another
// length. Empty text gives 0 and 0 without asking the library, and 0 takes the plural words.
CString CSmsComposeDlg::CounterText() const {
  int characters = 0, pages = 0;
  if (!m_messageText.IsEmpty()) GSM::sms.countPages(m_messageText, characters, pages);
  CString text;
  text.Format(u"%d %s, %d %s", characters,
              static_cast<LPCWSTR>(LoadSmsString(characters == 1 ? IDS_CHARACTER : IDS_CHARACTERS)), pages,
              static_cast<LPCWSTR>(LoadSmsString(pages == 1 ? IDS_MESSAGE : IDS_MESSAGES)));
  return text;
}

void CSmsComposeDlg::UpdateLabels() {
  m_recipientCountLabel.SetWindowText(RecipientCountText());
  m_counterLabel.SetWindowText(CounterText());
}

// Works on the cached members, so callers refresh m_messageText and m_recipientCount first.
void CSmsComposeDlg::UpdateSendButton() {
  GetDlgItem(IDC_SEND)->EnableWindow(!m_messageText.IsEmpty() && m_recipientCount != 0);
}

void CSmsComposeDlg::OnTextChange() {
  UpdateData(TRUE);
  m_recipientCount = static_cast<int>(SplitRecipients(m_recipientsText).size());
  UpdateLabels();
  UpdateSendButton();
}

// Refreshes the labels and SEND with each background erase, then lets the default handling of the
// same message do the erasing.
BOOL CSmsComposeDlg::OnEraseBkgnd(CDC*) {
  OnTextChange();
  return static_cast<BOOL>(Default());
}

// Looks at the last character alone: "12x" becomes "12" with the caret at the end. EN_UPDATE comes
// before EN_CHANGE, so a character typed at the end is taken off before OnRecipientsChange judges
// the whole text, where a failure empties the field.
void CSmsComposeDlg::OnRecipientsUpdate() {
  UpdateData(TRUE);
  const int length = m_recipientsText.GetLength();
  // Also ends the nested call that SetWindowText below can cause, since the shortened text then
  // ends in an accepted character.
  if (length == 0 || IsRecipientCharacter(m_recipientsText[length - 1])) return;
  m_recipientsText = m_recipientsText.Left(length - 1);
  m_recipients.SetWindowText(m_recipientsText);
  m_recipients.SetSel(m_recipientsText.GetLength(), m_recipientsText.GetLength());
  MessageBox(LoadSmsString(IDS_NOT_A_NUMBER_CHARACTER), LoadSmsString(AFX_IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
}

// Also called directly at opening and after numbers are picked from the favourites or the
// recipient folder, so those pass the same check as typed ones.
void CSmsComposeDlg::OnRecipientsChange() {
  UpdateData(TRUE);
  if (!IsRecipientText(m_recipientsText)) {
    m_recipientsText.Empty();
    m_recipients.SetWindowText(m_recipientsText);
    MessageBox(LoadSmsString(IDS_INVALID_RECIPIENT), LoadSmsString(AFX_IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
    return;
  }
  m_recipientCount = static_cast<int>(SplitRecipients(m_recipientsText).size());
  UpdateLabels();
  UpdateSendButton();
}

void CSmsComposeDlg::OnRecipientsKillFocus() {
  UpdateData(TRUE);
  // Without a message there is nothing left to send, so the button is left as it is.
  if (m_message) UpdateSendButton();
}

void CSmsComposeDlg::OnRecipientsFocus() {
  SHSipPreference(m_hWnd, SIP_UP);
  // Remembered so that the edit commands from the menu know which of the two fields they act on.
  m_focusedEdit = &m_recipients;
}

void CSmsComposeDlg::OnTextFocus() {
  SHSipPreference(m_hWnd, SIP_UP);
  m_focusedEdit = &m_editor;
}

void CSmsComposeDlg::ToFocusedEdit(UINT message) {
  // Before either field has had the focus the pointer is null, matches neither, and the command
  // does nothing.
  if (m_focusedEdit == &m_recipients || m_focusedEdit == &m_editor) m_focusedEdit->SendMessage(message);
}

void CSmsComposeDlg::OnEditSelectAll() {
  if (m_focusedEdit != &m_recipients && m_focusedEdit != &m_editor) return;
  m_focusedEdit->SendMessage(EM_SETSEL, 0, -1);
  m_focusedEdit->SendMessage(EM_SCROLLCARET);
}

// The placeholder is taken out while the list is open so that it cannot be picked. The remaining
// entries move up by one, which is why OnTemplateSelected goes by the entry's text and not by its
// position among the stored templates.
void CSmsComposeDlg::OnTemplateDropDown() { m_templates.DeleteString(0); }

void CSmsComposeDlg::OnTemplateCloseUp() {
  // The exact search keeps the placeholder from being inserted twice when the list closes.
  if (m_templates.FindStringExact(-1, m_templatePlaceholder) != 0) m_templates.InsertString(0, m_templatePlaceholder);
  if (m_templates.GetCurSel() < 0) m_templates.SetCurSel(0);
}

void CSmsComposeDlg::OnTemplateSelected() {
  const int index = m_templates.GetCurSel();
  CString name;
  // The name is read before the selection is reset on the next line, which would otherwise lose
  // the choice. Picking the placeholder itself inserts nothing.
  if (index >= 0) m_templates.GetLBText(index, name);
  m_templates.SetCurSel(0);
  if (index < 0 || name == m_templatePlaceholder) return;
  m_editor.InsertTemplate(name);
  m_editor.GetWindowText(m_messageText);
  m_editor.SetFocus();
  m_editor.SetSel(m_messageText.GetLength(), m_messageText.GetLength());
  UpdateLabels();
  UpdateData(TRUE);
  UpdateSendButton();
}

// FillMessage does not carry the validity; this is where a choice reaches the message. Setting the
// selection from code sends no CBN_SELCHANGE, so the default shown at opening is not written to
// the message.
void CSmsComposeDlg::OnValiditySelected() {
  if (m_message) m_message->setValidityPeriod(static_cast<GSM::Message::ValidityPeriod>(ValidityOfIndex(m_validity.GetCurSel())));
}

void CSmsComposeDlg::LoadRecipientValues(GSM::Contact* recipient) {
  // Cleared first, so a null recipient leaves empty values and not those of the contact before.
  m_recipientValues = PersonValues();
  if (!recipient) return;
  m_recipientValues.firstName = recipient->getName(2, 0, false, nullptr);
  m_recipientValues.lastName = recipient->getName(3, 0, false, nullptr);
  m_recipientValues.fullName = recipient->getName(4, 0, false, nullptr);
  m_recipientValues.initials = recipient->getName(1, 0, false, nullptr);
  m_recipientValues.phone = recipient->getName(0, 1, false, nullptr);
}

void CSmsComposeDlg::OnSend() {
  UpdateData(TRUE);
  if (!IsRecipientText(m_recipientsText)) {
    MessageBox(LoadSmsString(IDS_INVALID_RECIPIENT), LoadSmsString(AFX_IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
    return;
  }
  if (m_recipientCount == 0 || m_messageText.IsEmpty()) return;
  const CString contactField = LoadSmsString(IDS_VARIABLE_CONTACT) + LoadSmsString(IDS_SEPARATOR);
  // A contact field is still in the text and no contact with a phone number was picked for it, so
  // the person decides whether it goes out as it is.
  if (m_messageText.Find(contactField) >= 0 && m_editor.PickedContact().phone.IsEmpty() &&
      AskSms(this, IDS_VARIABLES_NOT_REPLACED, MB_YESNO) != IDYES) {
    return;
  }
  // Must precede the choice below, because SendPerRecipient walks the message's own recipient
  // folder and not the typed text.
  FillRecipients();
  const CString recipientField = u"[" + LoadSmsString(IDS_VARIABLE_RECIPIENT) + LoadSmsString(IDS_SEPARATOR);
  // A new sending shows its progress again, even after the last one's
  // progress window was dismissed.
  TheSmsApp().m_progressDismissed = false;
  // Separate messages are needed when there are at least two recipients and the text has a
  // recipient field, as each then gets different words. Otherwise one message serves everybody,
  // with fields filled from the first recipient.
  const bool sent =
      m_recipientCount >= 2 && m_messageText.Find(recipientField) >= 0 ? SendPerRecipient() : SendOne(true, true);
  // The window stays open with its message, so the person can correct it and press SEND again.
  if (!sent) return;
  SHSipPreference(m_hWnd, SIP_FORCEDOWN);
  // Leads to PostNcDestroy, which deletes this object; no member may be used after it.
  DestroyWindow();
}

void CSmsComposeDlg::FillRecipients() {
  if (m_recipientsText.IsEmpty() || !m_message) return;
  GSM::Folder* recipients = m_message->getContacts();
  recipients->clear();
  std::vector<CString> parts = SplitRecipients(m_recipientsText);
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    // The network takes digits, "+", "*" and "#"; the separators people
    // write go no further than this window.
    const CString number = DialableNumber(*part);
    // A part with nothing dialable in it adds no recipient, so the folder can hold fewer entries
    // than m_recipientCount says.
    if (number.IsEmpty()) continue;
    // A number found in the phone book goes in as its contact, which gives LoadRecipientValues
    // names to fill the fields with; another goes in as a bare number.
    if (GSM::Contact* known = GSM::PhoneBook::lookup(number)) {
      recipients->insert(known, 0);
    } else {
      recipients->addNumber(number, 0);
    }
  }
}

// Needs a message: both callers check m_message first. ExpandFields also reports through
// m_senderInformationMissing, which SendOne reads right afterwards.
CString CSmsComposeDlg::ExpandedText() {
  GSM::Folder* recipients = m_message->getContacts();
  LoadRecipientValues(recipients ? recipients->get(0) : nullptr);
  const SmsSettings& settings = TheSmsSettings();
  PersonValues sender;
  sender.firstName = settings.senderFirstName;
  sender.lastName = settings.senderLastName;
  sender.phone = settings.senderPhone;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return ExpandFields(m_messageText, sender, m_recipientValues, now, m_senderInformationMissing);
}

// The text passed in is the expanded one. m_messageText keeps its fields, so after a refused
// sending they can be expanded afresh.
void CSmsComposeDlg::FillMessage(const CString& text) {
  CString centre;
  m_serviceCentre.GetWindowText(centre);
  // The SIM's own centre may have become known since the window opened; an
  // empty number would take the modem's own setting away.
  if (centre.IsEmpty()) centre = CurrentServiceCentre();
  if (!centre.IsEmpty()) m_message->setServiceCentre(centre);
  m_message->setText(text);
  m_message->setUseSameServiceCentre(m_sameCentre.GetCheck() == BST_CHECKED);
}

// True means the window has nothing more to do with the current message, also when there was none;
// false means it was declined or refused. The question about missing sender details comes before
// anything is written to the message.
bool CSmsComposeDlg::SendOne(bool ask, bool saveFavourite) {
  if (!m_message) return true;
  const CString text = ExpandedText();
  if (ask && m_senderInformationMissing && AskSms(this, IDS_SENDER_EMPTY, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return false;
  }
  // Relies on ExpandedText having just loaded m_recipientValues, from which the name of the
  // favourite is built.
  if (saveFavourite) SaveFavourite();
  FillMessage(text);
  // endEdit gives the message back whether or not the outbox took it: a copy
  // keeps what was written, and the window stays with it, should it not.
  std::unique_ptr<GSM::Message> kept(new (std::nothrow) GSM::Message(*m_message));
  const GSM::Result stored = m_message->endEdit(false);
  m_message = nullptr;
  if (!stored.isOk()) {
    m_message = kept.release();
    MessageBox(stored.getErrorMessage(), LoadSmsString(AFX_IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
    return false;
  }
  // A new sending starts: its progress is shown again.
  TheSmsApp().m_progressDismissed = false;
  return true;
}

// Sends separate messages by pointing m_message at each single one in turn, so SendOne works
// unchanged; each way out of the loop has to put the whole message back. With recipients A, B and
// C it serves B, then C, and the original message goes to A at the end.
bool CSmsComposeDlg::SendPerRecipient() {
  GSM::Message* whole = m_message;
  GSM::Folder* recipients = whole ? whole->getContacts() : nullptr;
  if (!recipients) return true;
  bool first = true;
  while (recipients->size() >= 2) {
    GSM::Message* single = GSM::Message::make();
    const bool made = single && single->getContacts()->add(recipients->get(1)).isOk();
    if (!made) {
      // Nothing is sent to the rest: the window keeps the message with the
      // recipients not yet served, so none of them is lost.
      if (single) single->endEdit(true);
      m_message = whole;
      RecipientsFromMessage();
      MessageBox(LoadSmsString(IDS_INVALID_RECIPIENT), LoadSmsString(AFX_IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
      return false;
    }
    // Text, service centre and the same-centre flag are set by FillMessage inside SendOne; the
    // validity is not, so it is copied here.
    single->setValidityPeriod(whole->getValidityPeriod());
    m_message = single;
    // Only the first pass may ask about missing sender details, and no pass saves a favourite; the
    // last message does that once.
    if (!SendOne(first, false)) {
      // The single message, or the copy of it the outbox refused.
      if (m_message) m_message->endEdit(true);
      m_message = whole;
      RecipientsFromMessage();
      return false;
    }
    // Removed only after its message was accepted. If C fails after B went out, A and C remain and
    // B is not served twice.
    recipients->remove(1);
    first = false;
  }
  m_message = whole;
  return SendOne(false, true);
}

// After a partial sending the field must show who is still waiting, since the next OnSend fills
// the message from this text again.
void CSmsComposeDlg::RecipientsFromMessage() {
  GSM::Folder* recipients = m_message ? m_message->getContacts() : nullptr;
  m_recipientsText.Empty();
  for (int i = 0; recipients && i < recipients->size(); ++i) {
    if (!m_recipientsText.IsEmpty()) m_recipientsText += u",";
    m_recipientsText += RecipientNumber(recipients->get(i));
  }
  m_recipients.SetWindowText(m_recipientsText);
  m_recipientCount = static_cast<int>(SplitRecipients(m_recipientsText).size());
  UpdateLabels();
  UpdateSendButton();
}

// Saves the first recipient alone: "12 3,456" gives the key "123". If the phone book knows that
// number, the entry becomes first name, last name, separator and phone instead. OnRecipientsButton
// reads entries back, taking the number from behind the first colon.
void CSmsComposeDlg::SaveFavourite() {
  const int comma = m_recipientsText.Find(u',');
  CString key = comma < 0 ? m_recipientsText : m_recipientsText.Left(comma);
  key.Remove(u' ');
  if (key.IsEmpty()) return;
  if (GSM::PhoneBook::lookup(key)) {
    key.Format(u"%s %s%s%s", static_cast<LPCWSTR>(m_recipientValues.firstName),
               static_cast<LPCWSTR>(m_recipientValues.lastName), static_cast<LPCWSTR>(LoadSmsString(IDS_SEPARATOR)),
               static_cast<LPCWSTR>(m_recipientValues.phone));
  }
  TheSmsApp().Store().SaveFavourite(key);
}

// Appends to m_recipientsText and overwrites the field with it, so callers run UpdateData(TRUE)
// first or typed recipients would be lost. Empty numbers are skipped: "1" with picks "2", "" and
// "3" gives "1,2,3".
void CSmsComposeDlg::AppendPickedNumbers() {
  CString added;
  for (const CString& number : m_pickedNumbers) {
    if (number.IsEmpty()) continue;
    if (!added.IsEmpty()) added += u",";
    added += number;
  }
  if (!added.IsEmpty()) {
    if (!m_recipientsText.IsEmpty()) m_recipientsText += u",";
    m_recipientsText += added;
  }
  m_recipients.SetWindowText(m_recipientsText);
}

void CSmsComposeDlg::OnRecipientsButton() {
  CMenu menu;
  if (!menu.LoadMenu(IDM_FAVOURITES)) return;
  CMenu* popup = menu.GetSubMenu(0);
  TemplateStore& store = TheSmsApp().Store();
  const std::vector<CString> favourites = store.ReadList(TemplateStore::kFavourites);
  if (popup && !favourites.empty()) {
    popup->AppendMenu(MF_SEPARATOR, 1);
    // Command ids run on from here: with three favourites they are 2, 3 and 4, the separator takes
    // 5 and the clear command 6, which is the size plus 3 computed below. Both places must change
    // together.
    UINT command = 2;
    for (const CString& favourite : favourites) {
      const int colon = favourite.Find(u':');
      popup->AppendMenu(MF_STRING, command++, colon < 0 ? favourite : favourite.Left(colon));
    }
    popup->AppendMenu(MF_SEPARATOR, command++);
    popup->AppendMenu(MF_STRING, command, LoadSmsString(IDS_CLEAR_FAVOURITES));
  }
  // With no favourites to offer, the menu would hold at most one entry, so the phone book opens at
  // once.
  if (!popup || popup->GetMenuItemCount() <= 1) {
    menu.DestroyMenu();
    OnPhoneBookButton();
    return;
  }
  const UINT clearCommand = static_cast<UINT>(favourites.size()) + 3;
  // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message; 0
  // means the menu was closed without a choice.
  const UINT command = static_cast<UINT>(
      popup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 300, 65, this));
  WCHAR item[kMaxFavouriteText + 1] = {};
  // The label has to be read while the menu exists, as it is destroyed on the next line.
  if (command >= 2 && command < clearCommand) ::GetMenuStringW(popup->m_hMenu, command, item, kMaxFavouriteText, MF_BYCOMMAND);
  menu.DestroyMenu();
  if (command == 0) return;
  if (command == ID_FAVOURITES_PHONEBOOK) {
    OnPhoneBookButton();
    return;
  }
  if (command == clearCommand) {
    store.DeleteSection(TemplateStore::kFavourites);
    return;
  }
  if (command < 2 || command >= clearCommand) return;
  m_pickedNumbers.clear();
  CString number(item);
  // A label that is itself a number is used directly. Otherwise the stored entry is split:
  // "Ann,Lee:123" gives the number "123", the full name "Ann,Lee", first name "Ann", last name
  // "Lee" and initials "AL". An entry without a colon gives an empty number, which
  // AppendPickedNumbers skips.
  if (!IsRecipientText(number)) {
    const CString favourite = favourites[command - 2];
    const int colon = favourite.Find(u':');
    number = colon < 0 ? CString() : favourite.Mid(colon + 1);
    m_recipientValues = PersonValues();
    m_recipientValues.fullName = colon < 0 ? favourite : favourite.Left(colon);
    const int comma = m_recipientValues.fullName.Find(u',');
    if (comma >= 0) {
      m_recipientValues.firstName = m_recipientValues.fullName.Left(comma);
      m_recipientValues.lastName = m_recipientValues.fullName.Mid(comma + 1);
      if (!m_recipientValues.firstName.IsEmpty() && !m_recipientValues.lastName.IsEmpty()) {
        m_recipientValues.initials = CString(m_recipientValues.firstName[0]) + m_recipientValues.lastName[0];
      }
    }
    m_recipientValues.phone = number;
  }
  m_pickedNumbers.push_back(number);
  UpdateData(TRUE);
  AppendPickedNumbers();
  OnRecipientsChange();
}

void CSmsComposeDlg::OnPhoneBookButton() {
  if (!GSM::isServiceAvailable(GSM::cPhoneBook)) return;
  GSM::Folder* chosen = GSM::PhoneBook::getFolder(GSM::PhoneBook::cRecipientFolder);
  if (!chosen) return;
  // The result tells whether the picker failed; the contacts chosen arrive through
  // eventFolderChanged.
  if (!chosen->edit(m_hWnd).isOk()) {
    MessageBox(LoadSmsString(IDS_ERROR_PHONEBOOK), LoadSmsString(AFX_IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
  }
}

void CSmsComposeDlg::eventFolderChanged(GSM::Folder* folder) {
  // The library calls in from outside the module, so the module state is switched first; resources
  // and window maps would otherwise be looked up in the wrong module.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_hWnd || folder != GSM::PhoneBook::getFolder(GSM::PhoneBook::cRecipientFolder)) return;
  // A contact picked for an editor comes through the picker's own folder,
  // never through this one: the flag is cleared, and the recipients chosen
  // now are taken all the same.
  ContactPickedFlag = 0;
  m_pickedNumbers.clear();
  UpdateData(TRUE);
  for (int i = 0; i < folder->size(); ++i) {
    GSM::Contact* contact = folder->get(i);
    if (!contact) continue;
    LoadRecipientValues(contact);
    GSM::Container<GSM::PhoneNumber*>* numbers = contact->getNumbers();
    for (int n = 0; numbers && n < numbers->size(); ++n) {
      GSM::PhoneNumber* number = numbers->get(n);
      // Takes just the contact's default number, and that only if it is not empty: with numbers 1
      // and 2 and default 2, the second alone is added.
      if (number && number->getId() == contact->getDefaultNumber() && number->getNumber()[0] != 0) {
        m_pickedNumbers.push_back(number->getNumber());
      }
    }
  }
  AppendPickedNumbers();
  OnRecipientsChange();
}

// Unlike eventFolderChanged, this adds all of the contact's numbers and not just the default one;
// AppendPickedNumbers drops the empty ones.
void CSmsComposeDlg::eventPickedContact(GSM::Contact* contact) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_hWnd || !contact) return;
  m_pickedNumbers.clear();
  UpdateData(TRUE);
  GSM::Container<GSM::PhoneNumber*>* numbers = contact->getNumbers();
  for (int n = 0; numbers && n < numbers->size(); ++n) {
    if (GSM::PhoneNumber* number = numbers->get(n)) m_pickedNumbers.push_back(number->getNumber());
  }
  AppendPickedNumbers();
}

// Closes without sending. Any text in the editor brings up the question, even an untouched
// greeting, since the comparison with the opened text is made in KeepUnsent alone.
void CSmsComposeDlg::OnOK() {
  if (m_editor.GetWindowTextLength() > 0 && AskSms(this, IDS_MESSAGE_LOST, MB_OKCANCEL) != IDOK) return;
  DiscardMessage();
  SHSipPreference(m_hWnd, SIP_DOWN);
  DestroyWindow();
}

BOOL CSmsComposeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && header->code == kChildNotificationLowersPanel) SHSipPreference(m_hWnd, SIP_DOWN);
  return CModuleDialog::OnNotify(wParam, lParam, result);
}

// Colours the captions blue and gives the two counters a grey ground. The text background and the
// brush must be the same grey, or the letters would stand in boxes of another shade. The brush
// stays owned by the window, so the caller must not delete it.
HBRUSH CSmsComposeDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  HBRUSH brush = CModuleDialog::OnCtlColor(dc, control, kind);
  const int id = control ? control->GetDlgCtrlID() : 0;
  if (id == IDC_TO_LABEL || id == IDC_SCA_LABEL || id == IDC_VALIDITY_LABEL || id == IDC_TEMPLATE_LABEL) {
    dc->SetTextColor(RGB(0, 0, 255));
  } else if (id == IDC_RECIPIENT_COUNT || id == IDC_COUNTER) {
    dc->SetBkColor(RGB(192, 192, 192));
    return static_cast<HBRUSH>(m_greyBrush.m_hObject);
  }
  return brush;
}

// The last call the window receives. The application is told while the object still exists, and
// the destructor then gives back any message left. The object must have been created with new.
void CSmsComposeDlg::PostNcDestroy() {
  CModuleDialog::PostNcDestroy();
  TheSmsApp().ComposeWindowGone(this);
  delete this;
}
