// The template and variable pages in a small sheet of this program, with
// the dialogs they open driven as a person would: the templates list and a
// new template whose angled field is stored as a field of its variable, an
// overwrite refused, a new variable typed on the placeholder row; the
// Sending page keeping what a person chose while the library saves what it
// read from the SIM.
#include <optional>
#include <string>
#include <vector>

#include "BarButtons.h"
#include "ContactImpl.h"
#include "DateTimePickerDlg.h"
#include "DeleteMessagesDlg.h"
#include "EditVariableDlg.h"
#include "KitFixture.h"
#include "MainPreferences.h"
#include "MessageContainer.h"
#include "Preferences.h"
#include "OwnWindowTaps.h"
#include "ScriptedMessageBoxes.h"
#include "ServiceCentre.h"
#include "ServiceCentreContainer.h"
#include "ServiceCentres.h"
#include "SignaturePage.h"
#include "Sms.h"
#include "SmsApp.h"
#include "SmsDialogIds.h"
#include "SmsNotifyDlg.h"
#include "SmsIds.h"
#include "SmsOptionIds.h"
#include "SmsOptionsSheet.h"
#include "SmsSettings.h"
#include "TemplateStore.h"
#include "TemplatesPage.h"
#include "VariableEdit.h"
#include "VariablesPage.h"
#include "afx/CPropertySheet.h"
#include "hdk/Shell.h"
#include "win32/commctrl.h"
#include "win32/files.h"

namespace {

using hdk::testing::HandheldDriver;
using hdk::testing::tapControl;
using hdk::testing::tapDialogItem;
using hdk::testing::tapTitleOk;

class SmsPages : public kittest::KitTest {
 protected:
  void SetUp() override {
    store().WriteFactoryTemplates();
    store().WriteFactoryVariables();
    hdk::shell::createTaskBar();
  }
  void TearDown() override {
    if (sheet_.m_hWnd) sheet_.DestroyWindow();
    KitTest::TearDown();
  }
  static TemplateStore& store() { return TheSmsApp().Store(); }

  // The sheet with the page shown.
  void Open(CPropertyPage& page) {
    sheet_.AddPage(&page);
    ASSERT_TRUE(sheet_.Create(nullptr));
    sheet_.ShowWindow(SW_SHOW);
    pump();
  }
  static HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }
  // A tap on the dialog's button; what it opens is answered before this returns.
  static void Press(HWND dialog, int id) { EXPECT_TRUE(tapDialogItem(dialog, id)) << "button " << id << " not in sight"; }
  // A tap on the dialog's field, then the keys that type `text` there.
  static void TypeInto(HWND dialog, int id, std::u16string_view text) {
    EXPECT_TRUE(tapDialogItem(dialog, id)) << "field " << id << " not in sight";
    HandheldDriver::type(text);
  }
  static int Rows(HWND list) { return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }
  static std::u16string RowText(HWND list, int row, int column = 0) {
    char16_t text[128] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 128;
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }

  CPropertySheet sheet_{u"Options"};
};

TEST_F(SmsPages, TheTemplatesPageListsTheTemplatesAndTheirFlags) {
  TheSmsSettings().insertGreeting = true;
  TheSmsSettings().insertSignature = false;
  CTemplatesPage page(nullptr);
  Open(page);
  HWND list = Item(page.m_hWnd, IDC_TEMPLATE_LIST);
  ASSERT_EQ(Rows(list), 9);
  EXPECT_EQ(RowText(list, 0), u"Call me");
  EXPECT_EQ(RowText(list, 8), u"Will be late");
  EXPECT_EQ(::SendMessageW(Item(page.m_hWnd, IDC_INSERT_GREETING), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(::SendMessageW(Item(page.m_hWnd, IDC_INSERT_SIGNATURE), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  const auto picture = HandheldDriver::compareScreen(std::string(SMS_GOLDEN_DIR) + "/sms-templates-page.png", {});
  EXPECT_TRUE(picture.matches) << picture.message;
}

TEST_F(SmsPages, ANewTemplateStoresItsAngledFieldAsAFieldOfItsVariable) {
  CTemplatesPage page(nullptr);
  Open(page);
  hdk::testing::ScriptedMessageBoxes boxes;
  boxes.expect(u"Do you want to save changes?", IDOK);
  int opened = 0;
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    ASSERT_EQ(request.templateId, static_cast<uint32_t>(IDD_EDIT_TEMPLATE));
    ++opened;
    TypeInto(request.dialog, IDC_TEMPLATE_NAME, u"Hi");
    // The editor refuses the brackets a message cannot carry as typed keys
    // (a person inserts such a field from the variable list): set as text.
    ::SetWindowTextW(Item(request.dialog, IDC_TEMPLATE_BODY), u"Hello <Hello>, [Sender:Phone] here");
    EXPECT_TRUE(tapTitleOk(request.dialog));
  });
  Press(page.m_hWnd, IDC_NEW_TEMPLATE);
  pump();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(store().TemplateBody(u"Hi"), u"Hello [Greeting:Hello], [Sender:Phone] here");
  EXPECT_EQ(Rows(Item(page.m_hWnd, IDC_TEMPLATE_LIST)), 10);
}

TEST_F(SmsPages, ANewTemplateDoesNotReplaceOneOfTheSameNameWithoutYes) {
  CTemplatesPage page(nullptr);
  Open(page);
  hdk::testing::ScriptedMessageBoxes boxes;
  boxes.expect(u"Do you want to save changes?", IDOK);
  boxes.expect(u"Template name already exists.", IDNO);
  int turns = 0;
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    if (turns++ == 0) {
      TypeInto(request.dialog, IDC_TEMPLATE_NAME, u"Meeting");
      ::SetWindowTextW(Item(request.dialog, IDC_TEMPLATE_BODY), u"replaced");
      EXPECT_TRUE(tapTitleOk(request.dialog));
    } else {
      // After No the dialog is still up with what was typed; the person
      // gives up with Escape.
      char16_t name[32] = {};
      ::GetWindowTextW(Item(request.dialog, IDC_TEMPLATE_NAME), name, 32);
      EXPECT_EQ(std::u16string(name), u"Meeting");
      HandheldDriver::key(VK_ESCAPE);
    }
  });
  Press(page.m_hWnd, IDC_NEW_TEMPLATE);
  pump();
  EXPECT_EQ(turns, 2);
  EXPECT_EQ(store().TemplateBody(u"Meeting"), u"Can we meet [Date:Today] at [Time:Now] [Meet...:for lunch]?");
}

TEST_F(SmsPages, TheVariablesPageListsKindsAndANewVariableIsTypedOnThePlaceholder) {
  CVariablesPage page(nullptr);
  Open(page);
  HWND list = Item(page.m_hWnd, IDC_VARIABLE_LIST);
  ASSERT_EQ(Rows(list), 11);
  EXPECT_EQ(RowText(list, 0), u"Contact");
  EXPECT_EQ(RowText(list, 0, 1), u"Calculating");
  EXPECT_EQ(RowText(list, 2), u"Ending");
  EXPECT_EQ(RowText(list, 2, 1), u"List selection");

  hdk::testing::ScriptedMessageBoxes boxes;
  boxes.expect(u"Do you want to save changes?", IDOK);
  int turns = 0;
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    ASSERT_EQ(request.templateId, static_cast<uint32_t>(IDD_EDIT_VARIABLE));
    HWND values = Item(request.dialog, IDC_VALUE_LIST);
    HWND editor = reinterpret_cast<HWND>(::SendMessageW(values, LVM_GETEDITCONTROL, 0, 0));
    if (turns++ < 2 && editor) {
      // The placeholder row is being edited: a value, then another.
      HandheldDriver::type(turns == 1 ? u"  good " : u"bad");
      HandheldDriver::key(VK_RETURN);
      return;
    }
    EXPECT_EQ(Rows(values), 3);
    EXPECT_EQ(RowText(values, 2), u"<<New value>>");
    TypeInto(request.dialog, IDC_VARIABLE_NAME, u"Mood");
    EXPECT_TRUE(tapTitleOk(request.dialog));
  });
  Press(page.m_hWnd, IDC_NEW_VARIABLE);
  pump();
  EXPECT_EQ(store().VariableValues(u"Mood"), (std::vector<CString>{u"good", u"bad"}));
  EXPECT_EQ(store().VariableDefault(u"Mood"), u"good");
  EXPECT_EQ(store().ReadList(TemplateStore::kUserAdded), (std::vector<CString>{u"Mood"}));
  EXPECT_EQ(Rows(list), 12);
}

// A tap on a list row's label: pen down and up queued together, as the
// list's tap-and-hold watch waits for the pen to lift before it returns.
void TapRowLabel(HWND list, int row) {
  RECT label{LVIR_LABEL, 0, 0, 0};
  ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&label));
  const LPARAM at = static_cast<LPARAM>(MAKEWPARAM(label.left + 10, (label.top + label.bottom) / 2));
  ::PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageW(list, WM_LBUTTONUP, 0, at);
  HandheldDriver::pump();
}

// An existing value is changed in place: a tap on the chosen row's label,
// the new words, Return; it keeps its place and the default keeps its mark.
TEST_F(SmsPages, AValueOfAVariableIsChangedWhereItStands) {
  ASSERT_EQ(store().VariableValues(u"Greeting"),
            (std::vector<CString>{u"Dear", u"Hello", u"Hi", u"Good morning", u"Good day", u"Good evening"}));
  const CString defaultBefore = store().VariableDefault(u"Greeting");
  ASSERT_NE(defaultBefore, u"Hi");
  // As the Variables page opens it for the row tapped, here without its
  // modal loop so that this test can tap it.
  CEditVariableDlg dialog(u"Greeting", false, false, nullptr);
  ASSERT_TRUE(dialog.Create(IDD_EDIT_VARIABLE, nullptr));
  dialog.ShowWindow(SW_SHOW);
  pump();
  HWND values = Item(dialog.m_hWnd, IDC_VALUE_LIST);
  // The new-value row is being edited. The list chooses the row a tap
  // lands on before the list control sees the tap: a tap on the label of
  // "Hi" ends that edit and edits "Hi".
  ASSERT_NE(::SendMessageW(values, LVM_GETEDITCONTROL, 0, 0), 0);
  TapRowLabel(values, 2);
  ASSERT_NE(::SendMessageW(values, LVM_GETEDITCONTROL, 0, 0), 0);
  EXPECT_EQ(::SendMessageW(values, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  HandheldDriver::type(u"Hiya");
  HandheldDriver::key(VK_RETURN);
  pump();
  EXPECT_EQ(RowText(values, 2), u"Hiya");
  EXPECT_EQ(Rows(values), 7);
  hdk::testing::ScriptedMessageBoxes boxes;
  boxes.expect(u"Do you want to save changes?", IDOK);
  EXPECT_TRUE(tapTitleOk(dialog.m_hWnd));
  pump();
  EXPECT_EQ(store().VariableValues(u"Greeting"),
            (std::vector<CString>{u"Dear", u"Hello", u"Hiya", u"Good morning", u"Good day", u"Good evening"}));
  EXPECT_EQ(store().VariableDefault(u"Greeting"), defaultBefore);
}

TEST_F(SmsPages, TheSignaturePageShowsTheSenderAndKeepsWhatIsTyped) {
  TheSmsSettings().senderFirstName = u"Ada";
  TheSmsSettings().senderLastName = u"Byron";
  TheSmsSettings().senderPhone = u"+4420";
  CSignaturePage page(nullptr);
  Open(page);
  EXPECT_EQ(HandheldDriver::textOf(Item(page.m_hWnd, IDC_FIRST_NAME)), u"Ada");
  EXPECT_EQ(HandheldDriver::textOf(Item(page.m_hWnd, IDC_PHONE_LABEL)), u"Phone:");
  ::SetWindowTextW(Item(page.m_hWnd, IDC_LAST_NAME), u"Lovelace");
  page.OnKillActive();
  EXPECT_EQ(TheSmsSettings().senderLastName, u"Lovelace");
}

// The library saves the voice mailbox number (and the SIM's centre) it reads
// at start-up, and every page that shows main preferences hears of it. A
// person who has meanwhile chosen a centre on the Sending page, and tapped a
// box, keeps both; what changed elsewhere and was not touched here shows.
TEST_F(SmsPages, TheSendingPageKeepsItsChoicesWhenThePreferencesChangeElsewhere) {
  GSM::Preferences::unload();
  GSM::Preferences::loadFile();
  GSM::MainPreferences* main = GSM::Preferences::getMainPreferences();
  ASSERT_NE(main, nullptr);
  CSendingPage page(nullptr);
  Open(page);
  HWND centres = Item(page.m_hWnd, IDC_CENTRE);
  HWND statusReport = Item(page.m_hWnd, IDC_STATUS_REPORT);
  HWND validity = Item(page.m_hWnd, IDC_VALIDITY);
  // A fresh system: the SIM's entry and the shipped centres, the SIM's current.
  ASSERT_GT(::SendMessageW(centres, CB_GETCOUNT, 0, 0), 2);
  ASSERT_EQ(::SendMessageW(centres, CB_GETCURSEL, 0, 0), 0);
  ASSERT_EQ(::SendMessageW(statusReport, BM_GETCHECK, 0, 0), BST_UNCHECKED);

  ASSERT_TRUE(hdk::testing::chooseComboItem(centres, 1));
  ASSERT_TRUE(tapControl(statusReport));
  ASSERT_EQ(::SendMessageW(statusReport, BM_GETCHECK, 0, 0), BST_CHECKED);

  main->setVoiceMailboxNumber(u"+15550123");
  main->setDefaultValidityPeriod(167);
  GSM::Preferences::endEdit();
  pump();
  EXPECT_EQ(::SendMessageW(centres, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(::SendMessageW(statusReport, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(::SendMessageW(validity, CB_GETCURSEL, 0, 0), 2) << "1 Day";

  // Leaving the page stores the choices.
  page.OnKillActive();
  EXPECT_EQ(main->getServiceCentres()->getCurrent(), 1);
  EXPECT_TRUE(main->getDefaultRequestStatusReport());
  EXPECT_EQ(main->getDefaultValidityPeriod(), 167);
  sheet_.DestroyWindow();
  GSM::Preferences::unload();
}

// The Receiving page lists the sounds of \Windows by name (a file that is
// only ".wav" is none) and selects the stored one whatever its case; the
// box enables the list at once; Factory Settings checks it and picks the
// first sound; leaving the page stores both.
TEST_F(SmsPages, TheReceivingPageListsTheSoundsAndStoresTheChoice) {
  CreateDirectoryW(u"\\Windows", nullptr);
  for (const char16_t* file : {u"\\Windows\\Chime.wav", u"\\Windows\\Alarm1.wav", u"\\Windows\\.wav",
                               u"\\Windows\\Notes.txt"}) {
    HANDLE made = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
  }
  GSM::Preferences::unload();
  GSM::Preferences::loadFile();
  GSM::MainPreferences* main = GSM::Preferences::getMainPreferences();
  ASSERT_NE(main, nullptr);
  main->setMessageSound(u"CHIME");
  main->setMessageAlertMode(1);
  CReceivingPage page(nullptr);
  Open(page);
  HWND sounds = Item(page.m_hWnd, IDC_SOUND);
  HWND play = Item(page.m_hWnd, IDC_PLAY_SOUND);
  std::vector<std::u16string> listed;
  for (int i = 0; i < ::SendMessageW(sounds, CB_GETCOUNT, 0, 0); ++i) {
    char16_t text[64] = {};
    ::SendMessageW(sounds, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    listed.emplace_back(text);
  }
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"Alarm1", u"Chime"}));
  EXPECT_EQ(::SendMessageW(sounds, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(::SendMessageW(play, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(::IsWindowEnabled(sounds));

  ASSERT_TRUE(tapControl(play));
  EXPECT_FALSE(::IsWindowEnabled(sounds)) << "no sound without the box";
  page.OnKillActive();
  EXPECT_EQ(main->getMessageAlertMode(), 0);
  EXPECT_EQ(std::u16string(main->getMessageSound()), u"Chime");

  Press(page.m_hWnd, IDC_FACTORY_SETTINGS);
  EXPECT_TRUE(::IsWindowEnabled(sounds));
  page.OnKillActive();
  EXPECT_EQ(main->getMessageAlertMode(), 1);
  EXPECT_EQ(std::u16string(main->getMessageSound()), u"Alarm1");
  sheet_.DestroyWindow();
  GSM::Preferences::unload();
}

// The variable-aware editor as the compose window's message text, in a
// frame of its own, with the focus.
struct ComposeEditorWindow {
  ComposeEditorWindow() {
    WNDCLASSW frameClass{};
    frameClass.lpfnWndProc = DefWindowProcW;
    frameClass.lpszClassName = u"EditorFrame";
    RegisterClassW(&frameClass);
    frame = ::CreateWindowExW(0, u"EditorFrame", u"", WS_POPUP | WS_VISIBLE, 0, 26, 240, 200, nullptr, nullptr,
                              nullptr, nullptr);
    edit = ::CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 240, 200, frame,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(IDC_MESSAGE_TEXT)), nullptr, nullptr);
    ComposeEditingFlag = true;
    if (!edit || !editor.SubclassWindow(edit)) edit = nullptr;
    ::SetFocus(edit);
  }
  ~ComposeEditorWindow() {
    if (edit) editor.UnsubclassWindow();
    ::DestroyWindow(frame);
  }
  HWND frame = nullptr;
  HWND edit = nullptr;
  CVariableEdit editor;
};

// The editor's caret keys treat a field that names a variable as one unit,
// typed on the keyboard into the compose window's editor. "<Hi>" is a value
// of the factory variable Greeting; "[Nope]" names no variable.
TEST_F(SmsPages, TheEditorsKeysTreatAKnownFieldAsOneUnit) {
  struct Case {
    const char16_t* text;
    int start, end;  // the selection before the keys
    std::vector<UINT> keys;
    const char16_t* after;
    int caret;  // the selection after them, when it is empty
    int selectedFrom = -1;
  };
  const Case cases[] = {
      {u"A [Recipient:Full Name]", 23, 23, {VK_BACK}, u"A [Recipient:Full Name]", 23, 2},
      {u"A [Recipient:Full Name]", 23, 23, {VK_BACK, VK_BACK}, u"A ", 2},
      {u"A [Nope]", 8, 8, {VK_BACK}, u"A [Nope", 7},
      {u"A <Hi> B", 6, 6, {VK_LEFT}, u"A <Hi> B", 2},
      {u"A [Nope] B", 8, 8, {VK_LEFT}, u"A [Nope] B", 7},
      {u"A <Hi> B", 2, 2, {VK_RIGHT}, u"A <Hi> B", 6},
      {u"A [Nope] B", 2, 2, {VK_RIGHT}, u"A [Nope] B", 3},
      {u"A <Hi> B", 2, 2, {VK_DELETE}, u"A  B", 2},
      {u"Hello World", 0, 5, {VK_DELETE}, u"Hello World", 5},
      {u"Hello World", 6, 11, {VK_LEFT}, u"Hello World", 6},
      {u"Hello World", 0, 5, {VK_BACK}, u" World", 0},
  };
  ComposeEditorWindow window;
  HWND edit = window.edit;
  ASSERT_NE(edit, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) + " at " +
                 std::to_string(c.start) + ", keys " + std::to_string(c.keys.size()));
    ::SetWindowTextW(edit, c.text);
    ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    for (UINT key : c.keys) ASSERT_TRUE(HandheldDriver::key(key));
    DWORD start = 0, end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(HandheldDriver::textOf(edit), c.after);
    EXPECT_EQ(static_cast<int>(end), c.caret);
    EXPECT_EQ(static_cast<int>(start), c.selectedFrom < 0 ? c.caret : c.selectedFrom);
  }

  // Up or Down from under a long field lands inside it, and the caret goes
  // to one of its edges: before its "<" or after its ">".
  struct Landing {
    const char16_t* text;
    int caret;
    UINT key;
    int before, after;
  };
  const Landing landings[] = {
      {u"A <Good morning> B\r\nxxxxxxxxxxxxxxxxxxxx", 28, VK_UP, 2, 16},
      {u"xxxxxxxxxxxxxxxxxxxx\r\nA <Good morning> B", 8, VK_DOWN, 24, 38},
  };
  for (const Landing& c : landings) {
    SCOPED_TRACE(c.key == VK_UP ? "Up" : "Down");
    ::SetWindowTextW(edit, c.text);
    ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.caret), c.caret);
    ASSERT_TRUE(HandheldDriver::key(c.key));
    DWORD start = 0, end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end);
    EXPECT_TRUE(static_cast<int>(end) == c.before || static_cast<int>(end) == c.after) << end;
  }
}

// A tapped Date field offers "Choose...": the picker's OK puts the day
// picked into the field, its Cancel leaves the text as it was.
TEST_F(SmsPages, ChooseOnADateFieldPutsThePickedDayIntoIt) {
  ComposeEditorWindow window;
  ASSERT_NE(window.edit, nullptr);
  constexpr char16_t kText[] = u"See you [Date:Today]";
  std::vector<std::u16string> offered;
  hdk::setPopupMenuResponder([&](const hdk::PopupMenuRequest& request) -> std::optional<UINT> {
    offered.clear();
    for (const auto& entry : request.entries) {
      if (!entry.separator) offered.push_back(entry.text);
    }
    for (const auto& entry : request.entries) {
      if (entry.text == u"Choose...") return entry.id;
    }
    return 0;
  });
  for (const bool ok : {false, true}) {
    hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
      ASSERT_EQ(request.templateId, static_cast<uint32_t>(IDD_DATETIME_PICKER));
      const SYSTEMTIME day{2003, 6, 2, 17, 9, 5, 0, 0};
      ::SendMessageW(Item(request.dialog, IDC_DATE_PICKER), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&day));
      Press(request.dialog, ok ? IDOK : IDCANCEL);
    });
    ::SetWindowTextW(window.edit, kText);
    // A tap on the "a" of "Date".
    const LRESULT at = ::SendMessageW(window.edit, EM_POSFROMCHAR, 10, 0);
    POINT point{static_cast<short>(LOWORD(at)) + 2, static_cast<short>(HIWORD(at)) + 5};
    ::ClientToScreen(window.edit, &point);
    ASSERT_TRUE(HandheldDriver::tap(point.x, point.y));
    pump();
    EXPECT_EQ(HandheldDriver::textOf(window.edit), ok ? u"See you [Date: on 2003-06-17]" : kText) << (ok ? "OK" : "Cancel");
  }
  EXPECT_FALSE(offered.empty());
  EXPECT_EQ(offered.back(), u"Choose...");
}

// This program never started the library's line to the modem, so no call
// can be placed: the person is told whom it was for, by number, or by name
// with the number's kind when the contact has a name.
TEST_F(SmsPages, ACallThatCannotBePlacedIsToldWithWhomItWasFor) {
  hdk::testing::ScriptedMessageBoxes boxes;
  boxes.expect(u"You can not call +4917012345, because you are currently unable to establish a connection.", IDOK);
  ContactImpl number(u"+4917012345");
  CallContact(&number);

  ContactImpl named(u"+4917012345");
  named.setText(ContactImpl::cGivenName, u"Anna");
  named.setSurname(u"Berg");
  boxes.expect(u"You can not call \"Anna Berg (mobile)\", because you are currently unable to establish a connection.", IDOK);
  CallContact(&named);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].caption, u"SMS");

  // Nobody to call: nothing is tried and nothing told.
  CallContact(nullptr);
  EXPECT_EQ(boxes.shown().size(), 2u);
}

// The library's inbox, in its folder as on an installed handheld. The
// library keeps it open as long as this program runs: what another test
// stored goes first.
GSM::MessageContainer* EmptyInbox() {
  std::u16string folder;
  for (const char16_t* part : {u"\\Program Files", u"\\Velmor", u"\\Phone"}) {
    folder += part;
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  GSM::MessageContainer* inbox = GSM::sms.getBox(GSM::Sms::cInbox, GSM::MessageContainer::cByDate);
  while (inbox->size() > 0) inbox->remove(inbox->get(0)->getId());
  return inbox;
}

// A received message stored in the inbox with the status and the date
// text given; its id.
int32_t Received(GSM::MessageContainer* inbox, GSM::Message::Status status, const char16_t* date = nullptr) {
  GSM::Message message(inbox->getNextId());
  message.setStatus(status);
  message.addContact(StringBuffer(u"+4917012345"));
  message.setText(u"Hi");
  if (date) message.setDate(date);
  return inbox->insert(&message) ? message.getId() : 0;
}

// Messages replied to or forwarded are no new messages, even where no read
// message stands between them and the unread ones in the status order.
TEST_F(SmsPages, TheNotificationCountsOnlyUnreadMessagesAsOtherNewOnes) {
  GSM::MessageContainer* inbox = EmptyInbox();
  const int32_t id = Received(inbox, GSM::Message::cUnread);
  ASSERT_NE(Received(inbox, GSM::Message::cReplied), 0);
  ASSERT_NE(Received(inbox, GSM::Message::cForwarded), 0);
  auto* notification = new CSmsNotifyDlg(id, nullptr);
  ASSERT_TRUE(notification->CreateKeepingActive(IDD_NOTIFY));
  notification->ShowWindow(SW_SHOW);
  pump();
  EXPECT_FALSE(::IsWindowVisible(Item(notification->m_hWnd, IDC_NOTIFY_OTHERS)));
  EXPECT_FALSE(::IsWindowVisible(Item(notification->m_hWnd, IDC_NOTIFY_READ_ALL)));
  notification->DestroyWindow();

  // A second unread one is another new message.
  ASSERT_NE(Received(inbox, GSM::Message::cUnread), 0);
  notification = new CSmsNotifyDlg(id, nullptr);
  ASSERT_TRUE(notification->CreateKeepingActive(IDD_NOTIFY));
  notification->ShowWindow(SW_SHOW);
  pump();
  EXPECT_TRUE(::IsWindowVisible(Item(notification->m_hWnd, IDC_NOTIFY_OTHERS)));
  EXPECT_EQ(HandheldDriver::textOf(Item(notification->m_hWnd, IDC_NOTIFY_OTHERS)), u"There is another new message.");
  EXPECT_TRUE(::IsWindowVisible(Item(notification->m_hWnd, IDC_NOTIFY_READ_ALL)));
  notification->DestroyWindow();
}

// A service centre's time stamp may lie ahead of the handheld's clock: "All
// messages" deletes such a message too, and "older than 0 days" the others.
TEST_F(SmsPages, DeleteAllMessagesTakesOneDatedInTheFuture) {
  GSM::MessageContainer* inbox = EmptyInbox();
  ASSERT_NE(Received(inbox, GSM::Message::cRead, u"2099-01-01, 10:00"), 0);
  ASSERT_NE(Received(inbox, GSM::Message::cRead), 0);
  ASSERT_EQ(inbox->size(), 2);
  auto* dialog = new CDeleteMessagesDlg(0, nullptr);
  ASSERT_TRUE(dialog->Create(IDD_DELETE_MESSAGES, nullptr));
  dialog->ShowWindow(SW_SHOW);
  pump();
  EXPECT_EQ(::SendMessageW(Item(dialog->m_hWnd, IDC_DELETE_ALL), BM_GETCHECK, 0, 0), BST_CHECKED);
  Press(dialog->m_hWnd, IDOK);
  EXPECT_EQ(inbox->size(), 0);
}

// The list of centres sorts by name, so an edit may move an entry: the
// preferred one, renamed to sort last, is still the preferred one.
TEST_F(SmsPages, ThePreferredCentreRenamedStaysPreferred) {
  GSM::Preferences::unload();
  GSM::Preferences::loadFile();
  GSM::ServiceCentreContainer* centres = ServiceCentres();
  ASSERT_NE(centres, nullptr);
  for (const char16_t* name : {u"Alpha", u"Beta", u"Gamma"}) ASSERT_TRUE(centres->add(name, u"+15550100").isOk());
  ASSERT_EQ(std::u16string(centres->get(1)->getName()), u"Alpha");
  ASSERT_TRUE(centres->setCurrent(1).isOk());
  const std::u16string number = centres->get(1)->getNumber();

  hdk::testing::ScriptedMessageBoxes boxes;
  boxes.expect(u"Do you want to save changes?", IDYES);
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    ASSERT_EQ(request.templateId, static_cast<uint32_t>(IDD_NEW_SERVICE_CENTRE));
    ::SetWindowTextW(Item(request.dialog, IDC_CENTRE_NAME), u"Zz Last");
    EXPECT_TRUE(tapTitleOk(request.dialog));
  });
  ASSERT_TRUE(EditServiceCentre(nullptr, 1));
  const int current = centres->getCurrent();
  ASSERT_GT(current, 1);
  EXPECT_EQ(std::u16string(centres->get(current)->getName()), u"Zz Last");
  EXPECT_EQ(std::u16string(centres->get(current)->getNumber()), number);
  GSM::Preferences::unload();
}

// The Service Center dialog: "New..." adds a centre after Yes; a tap on the
// SIM's row only says it cannot change; a tapped centre renamed so that the
// list sorts it elsewhere is the one OK makes preferred. Its Delete then
// asks before the preferred centre goes.
TEST_F(SmsPages, TheServiceCenterDialogAddsEditsAndDeletesCentres) {
  GSM::Preferences::unload();
  GSM::Preferences::loadFile();
  GSM::ServiceCentreContainer* centres = ServiceCentres();
  ASSERT_NE(centres, nullptr);
  for (const char16_t* name : {u"Alpha", u"Beta"}) ASSERT_TRUE(centres->add(name, u"+15550100").isOk());
  // The names after the SIM's entry (which this program never reads).
  auto names = [&] {
    std::vector<std::u16string> all;
    for (int i = 1; i < centres->size(); ++i) all.emplace_back(centres->get(i)->getName());
    return all;
  };
  hdk::testing::ScriptedMessageBoxes boxes;
  boxes.expect(u"Do you want to save changes?", IDYES);
  boxes.expect(u"User cannot modify or delete SIM address.", IDOK);
  boxes.expect(u"Do you want to save changes?", IDYES);
  // Each New Service Center dialog in turn: its texts, or Delete.
  std::vector<std::pair<const char16_t*, const char16_t*>> entries = {{u"Gamma", u"+15550300"}, {u"Zulu", nullptr}};
  size_t entry = 0;
  bool looks = false;
  int rowsAfterNew = 0;
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    if (request.templateId == IDD_NEW_SERVICE_CENTRE) {
      ASSERT_LT(entry, entries.size());
      const auto& [name, number] = entries[entry++];
      ::SetWindowTextW(Item(request.dialog, IDC_CENTRE_NAME), name);
      if (number) ::SetWindowTextW(Item(request.dialog, IDC_CENTRE_NUMBER), number);
      EXPECT_TRUE(tapTitleOk(request.dialog));
      return;
    }
    ASSERT_EQ(request.templateId, static_cast<uint32_t>(IDD_SERVICE_CENTRES));
    HWND list = Item(request.dialog, IDC_CENTRE_LIST);
    pump();
    const auto picture = HandheldDriver::compareScreen(std::string(SMS_GOLDEN_DIR) + "/sms-service-centres.png", {});
    looks = picture.matches;
    EXPECT_TRUE(looks) << picture.message;
    Press(request.dialog, IDC_CENTRE_NEW);
    pump();
    rowsAfterNew = Rows(list);
    TapRowLabel(list, 0);
    TapRowLabel(list, 1);  // Alpha, renamed Zulu: now the last row
    EXPECT_TRUE(tapTitleOk(request.dialog));
  });
  CServiceCentreListDlg dialog(nullptr);
  dialog.DoModal();
  EXPECT_EQ(rowsAfterNew, 4);
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"Beta", u"Gamma", u"Zulu"}));
  EXPECT_EQ(centres->getCurrent(), 3) << "Zulu, the centre tapped";
  EXPECT_EQ(boxes.shown().size(), 3u);

  // Zulu tapped again and deleted from its dialog's Edit menu: being the
  // preferred centre, it goes after the question's OK. The Service Center
  // dialog is then left with Escape, which chooses no centre.
  boxes.expect(u"Do you want to delete the preferred Service Centre?", IDOK);
  hdk::setPopupMenuResponder([](const hdk::PopupMenuRequest& request) -> std::optional<UINT> {
    for (const auto& entry : request.entries) {
      if (entry.text == u"Delete") return entry.id;
    }
    ADD_FAILURE() << "no Delete in the Edit menu";
    return 0;
  });
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    if (request.templateId == IDD_NEW_SERVICE_CENTRE) {
      // The menu bar's one button, "Edit".
      HWND bar = hdk::testing::menuBarOf(request.dialog);
      TBBUTTON edit{};
      ASSERT_TRUE(bar && ::SendMessageW(bar, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&edit)));
      EXPECT_TRUE(hdk::testing::tapBarButton(bar, edit.idCommand));
      return;
    }
    TapRowLabel(Item(request.dialog, IDC_CENTRE_LIST), 3);
    HandheldDriver::key(VK_ESCAPE);
  });
  CServiceCentreListDlg again(nullptr);
  again.DoModal();
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"Beta", u"Gamma"}));
  EXPECT_EQ(centres->getCurrent(), 0);
  EXPECT_EQ(boxes.shown().size(), 4u);
  GSM::Preferences::unload();
}

// The picker of a Date or a Time field: its title and control by the
// variable, the text OK gives for the moment picked, and Cancel's none.
TEST_F(SmsPages, TheDateTimePickerGivesTheFieldItsText) {
  struct Case {
    const char16_t* variable;
    const char16_t* title;
    int shown;
    int hidden;
    SYSTEMTIME picked;
    const char16_t* text;
  };
  const Case cases[] = {
      {u"Time", u"Choose Time", IDC_TIME_PICKER, IDC_DATE_PICKER, {2003, 6, 2, 17, 9, 5, 0, 0}, u"09:05 "},
      {u"Date", u"Choose Date", IDC_DATE_PICKER, IDC_TIME_PICKER, {2003, 6, 2, 17, 9, 5, 0, 0}, u" on 2003-06-17"},
  };
  for (const Case& c : cases) {
    for (const bool ok : {true, false}) {
      CString result = u"untouched";
      hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
        ASSERT_EQ(request.templateId, static_cast<uint32_t>(IDD_DATETIME_PICKER));
        EXPECT_EQ(HandheldDriver::textOf(Item(request.dialog, IDC_PICKER_GROUP)), c.title);
        EXPECT_TRUE(::IsWindowVisible(Item(request.dialog, c.shown)));
        EXPECT_FALSE(::IsWindowVisible(Item(request.dialog, c.hidden)));
        // The input panel coming up changes nothing of the dialog.
        RECT before{}, after{};
        ::GetWindowRect(request.dialog, &before);
        ::SendMessageW(request.dialog, WM_SETTINGCHANGE, 224, 0);
        ::GetWindowRect(request.dialog, &after);
        EXPECT_EQ(std::vector<LONG>({before.left, before.top, before.right, before.bottom}),
                  std::vector<LONG>({after.left, after.top, after.right, after.bottom}));
        ::SendMessageW(Item(request.dialog, c.shown), DTM_SETSYSTEMTIME, GDT_VALID,
                       reinterpret_cast<LPARAM>(&c.picked));
        Press(request.dialog, ok ? IDOK : IDCANCEL);
      });
      CDateTimePickerDlg picker(c.variable, &result, nullptr);
      EXPECT_EQ(picker.DoModal(), ok ? IDOK : IDCANCEL);
      EXPECT_EQ(result, ok ? CString(c.text) : CString(u"untouched"));
    }
  }
}

}  // namespace
