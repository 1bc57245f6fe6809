// The template and variable pages in a small sheet of this program, with
// the dialogs they open driven as a person would: the templates list and a
// new template whose angled field is stored as a field of its variable, an
// overwrite refused, a new variable typed on the placeholder row; the
// Sending page keeping what a person chose while the library saves what it
// read from the SIM.
#include <string>
#include <vector>

#include "KitFixture.h"
#include "MainPreferences.h"
#include "Preferences.h"
#include "ScriptedMessageBoxes.h"
#include "ServiceCentreContainer.h"
#include "SignaturePage.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "SmsOptionIds.h"
#include "SmsOptionsSheet.h"
#include "SmsSettings.h"
#include "TemplateStore.h"
#include "TemplatesPage.h"
#include "VariablesPage.h"
#include "afx/CPropertySheet.h"
#include "hdk/Shell.h"
#include "win32/commctrl.h"

namespace {

using hdk::testing::HandheldDriver;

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
  static void Press(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(dialog, id)));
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
  const auto picture = HandheldDriver::compareScreen(std::string(SMS_GOLDEN_DIR) + "/sms-templates-page.png", 24, {});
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
    ::SetWindowTextW(Item(request.dialog, IDC_TEMPLATE_NAME), u"Hi");
    ::SetWindowTextW(Item(request.dialog, IDC_TEMPLATE_BODY), u"Hello <Hello>, [Sender:Phone] here");
    // The edit dialog's OK command, given as the page's unit test gives it.
    ::SendMessageW(request.dialog, WM_COMMAND, IDOK, 0);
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
      ::SetWindowTextW(Item(request.dialog, IDC_TEMPLATE_NAME), u"Meeting");
      ::SetWindowTextW(Item(request.dialog, IDC_TEMPLATE_BODY), u"replaced");
      // The edit dialog's OK command, given as the page's unit test gives it.
      ::SendMessageW(request.dialog, WM_COMMAND, IDOK, 0);
    } else {
      // After No the dialog is still up with what was typed.
      char16_t name[32] = {};
      ::GetWindowTextW(Item(request.dialog, IDC_TEMPLATE_NAME), name, 32);
      EXPECT_EQ(std::u16string(name), u"Meeting");
      request.end(IDCANCEL);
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
      ::SetWindowTextW(editor, turns == 1 ? u"  good " : u"bad");
      ::SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
      return;
    }
    EXPECT_EQ(Rows(values), 3);
    EXPECT_EQ(RowText(values, 2), u"<<New value>>");
    ::SetWindowTextW(Item(request.dialog, IDC_VARIABLE_NAME), u"Mood");
    // The edit dialog's OK command, given as the page's unit test gives it.
    ::SendMessageW(request.dialog, WM_COMMAND, IDOK, 0);
  });
  Press(page.m_hWnd, IDC_NEW_VARIABLE);
  pump();
  EXPECT_EQ(store().VariableValues(u"Mood"), (std::vector<CString>{u"good", u"bad"}));
  EXPECT_EQ(store().VariableDefault(u"Mood"), u"good");
  EXPECT_EQ(store().ReadList(TemplateStore::kUserAdded), (std::vector<CString>{u"Mood"}));
  EXPECT_EQ(Rows(list), 12);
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

  ::SendMessageW(centres, CB_SETCURSEL, 1, 0);
  ::SendMessageW(statusReport, BM_CLICK, 0, 0);
  pump();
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

}  // namespace
