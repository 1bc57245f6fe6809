// Dialogs of the class library: data exchange, modal loops and results.
#include <functional>
#include <string>

#include "OwnWindowTaps.h"
#include "ScriptedMessageBoxes.h"
#include "AfxFixture.h"
#include "afxtest.h"
#include "hdk/MessageBoxes.h"
#include "hdk/ModalResponders.h"

namespace {

using afxtest::AfxTest;

class CEntryDialog : public CDialog {
 public:
  explicit CEntryDialog(CWnd* parent = nullptr, UINT id = IDD_ENTRY) : CDialog(id, parent) {}
  CString name = u"Anna";
  int count = 12;
  int ring = BST_CHECKED;
  int line = 1;
  int mode = 1;
  CEdit nameEdit;
  // Runs inside the modal loop, once the dialog is shown (first idle time),
  // and again at each WM_APP.
  std::function<void(CEntryDialog&)> script;
  CRect initialRect;
  bool ownerDisabled = false;

 protected:
  void DoDataExchange(CDataExchange* exchange) override {
    DDX_Control(exchange, IDC_NAME, nameEdit);
    DDX_Text(exchange, IDC_NAME, name);
    DDV_MaxChars(exchange, name, 8);
    DDX_Text(exchange, IDC_COUNT, count);
    DDX_Check(exchange, IDC_RING, ring);
    DDX_Radio(exchange, IDC_LINE1, line);
    DDX_CBIndex(exchange, IDC_MODE, mode);
  }
  BOOL OnInitDialog() override {
    for (const char16_t* item : {u"Auto", u"Manual"}) {
      SendDlgItemMessageW(m_hWnd, IDC_MODE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    CDialog::OnInitDialog();
    GetWindowRect(&initialRect);
    CWnd* owner = CWnd::FromHandle(::GetParent(m_hWnd));
    ownerDisabled = owner && !owner->IsWindowEnabled();
    return TRUE;
  }
  LRESULT OnScript(WPARAM, LPARAM) {
    if (script) script(*this);
    return 0;
  }
  LRESULT OnKickIdle(WPARAM, LPARAM count) {
    if (count == 0 && !scriptStarted_) {
      scriptStarted_ = true;
      OnScript(0, 0);
    }
    return 0;
  }
  bool scriptStarted_ = false;
  void OnRing() {
    if (!IsDlgButtonChecked(m_hWnd, IDC_RING)) EndDialog(77);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEntryDialog, CDialog)
  ON_MESSAGE(WM_APP, OnScript)
  ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
  ON_BN_CLICKED(IDC_RING, OnRing)
END_MESSAGE_MAP()

CString itemText(HWND dialog, int id) {
  CString text;
  CWnd::FromHandle(dialog)->GetDlgItemText(id, text);
  return text;
}

class DialogTest : public AfxTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner_.CreateEx(0, nullptr, u"Owner", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr));
    hdk::setMessageBoxResponder(hdk::testing::tapping([this](const hdk::MessageBoxRequest& box) {
      boxes_.push_back(box.text);
      return IDOK;
    }));
  }
  void TearDown() override {
    hdk::setMessageBoxResponder(nullptr);
    AfxTest::TearDown();
  }
  CWnd owner_;
  std::vector<std::u16string> boxes_;
};

TEST_F(DialogTest, DataGoesIntoTheControlsAndComesBackOnOk) {
  CEntryDialog dialog(&owner_);
  CString shownName, shownCount;
  int shownLine2 = -1, shownMode = -1;
  bool typedObjects = false;
  dialog.script = [&](CEntryDialog& d) {
    // A control's object of its own class: the permanent one, else a borrowed one.
    CEdit* count = d.GetDlgItemAs<CEdit>(IDC_COUNT);
    count->SetSel(0, 1);
    int start = -1, end = -1;
    count->GetSel(start, end);
    typedObjects = d.GetDlgItemAs<CEdit>(IDC_NAME) == &d.nameEdit && start == 0 && end == 1 &&
                   d.GetDlgItemAs<CButton>(IDC_RING)->GetCheck() == BST_CHECKED;
    shownName = itemText(d.m_hWnd, IDC_NAME);
    shownCount = itemText(d.m_hWnd, IDC_COUNT);
    shownLine2 = static_cast<int>(IsDlgButtonChecked(d.m_hWnd, IDC_LINE2));
    shownMode = static_cast<int>(SendDlgItemMessageW(d.m_hWnd, IDC_MODE, CB_GETCURSEL, 0, 0));
    d.nameEdit.SetWindowText(u"Bert");
    SetDlgItemTextW(d.m_hWnd, IDC_COUNT, u" -5 ");
    CheckRadioButton(d.m_hWnd, IDC_LINE1, IDC_LINE3, IDC_LINE3);
    CheckDlgButton(d.m_hWnd, IDC_RING, BST_UNCHECKED);
    SendDlgItemMessageW(d.m_hWnd, IDC_MODE, CB_SETCURSEL, 0, 0);
    // Enter in the edit presses the default button, through the dialog's
    // own translation of keys in the modal loop.
    PostMessageW(d.nameEdit.m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(shownName, u"Anna");
  EXPECT_EQ(shownCount, u"12");
  EXPECT_EQ(shownLine2, BST_CHECKED);
  EXPECT_EQ(shownMode, 1);
  EXPECT_TRUE(typedObjects);
  EXPECT_EQ(dialog.name, u"Bert");
  EXPECT_EQ(dialog.count, -5);
  EXPECT_EQ(dialog.line, 2);
  EXPECT_EQ(dialog.ring, BST_UNCHECKED);
  EXPECT_EQ(dialog.mode, 0);
  EXPECT_TRUE(dialog.ownerDisabled);
  EXPECT_TRUE(owner_.IsWindowEnabled()) << "the owner is enabled again";
  EXPECT_EQ(dialog.initialRect, CRect(0, GetSystemMetrics(SM_CYCAPTION), 240, 320)) << "modal: full screen";
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(dialog.nameEdit.m_hWnd, nullptr) << "the control's object let go of the destroyed edit";
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DialogTest, RefusedInputKeepsTheDialogOpenAndTheMembersUnchanged) {
  CEntryDialog dialog(&owner_);
  int focusAfterRefusal = 0;
  int step = 0;
  // A unit test of the class library's dialog: its OK and Cancel are given
  // as the commands their buttons send.
  dialog.script = [&](CEntryDialog& d) {
    if (step++ == 0) {
      SetDlgItemTextW(d.m_hWnd, IDC_COUNT, u"12a");
      d.SendMessage(WM_COMMAND, IDOK);
      focusAfterRefusal = GetDlgCtrlID(GetFocus());
      SetDlgItemTextW(d.m_hWnd, IDC_COUNT, u"3");
      d.nameEdit.SetWindowText(u"A name too long");
      d.SendMessage(WM_COMMAND, IDOK);
      d.PostMessage(WM_APP);
    } else {
      d.PostMessage(WM_COMMAND, IDCANCEL);
    }
  };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0], u"Please enter a number.");
  EXPECT_EQ(boxes_[1], u"Enter no more than 8 characters.");
  EXPECT_EQ(focusAfterRefusal, IDC_COUNT) << "the refused control has the focus";
  EXPECT_EQ(dialog.count, 12) << "the refused number is not taken";
  // What came before the refused field was taken, as the exchange runs in order.
  EXPECT_EQ(dialog.name, u"A name too long");
}

TEST_F(DialogTest, AHandlerEndsTheModalLoopWithItsResult) {
  CEntryDialog dialog(&owner_);
  dialog.script = [](CEntryDialog& d) { PostMessageW(GetDlgItem(d.m_hWnd, IDC_RING), BM_CLICK, 0, 0); };
  EXPECT_EQ(dialog.DoModal(), 77);
  EXPECT_EQ(dialog.ring, BST_CHECKED) << "no data taken without OK";
}

TEST_F(DialogTest, MissingTemplateGivesMinusOneAndLeavesTheOwnerEnabled) {
  CEntryDialog dialog(&owner_, IDD_MISSING);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_TRUE(owner_.IsWindowEnabled());
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(DialogTest, TheModalResponderAnswersFromInsideTheLoop) {
  std::vector<uint32_t> asked;
  std::u16string caption;
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    asked.push_back(request.templateId);
    caption = request.caption;
    if (asked.size() == 1) {
      // Taps the dialog's own OK, as a person would.
      SetDlgItemTextW(request.dialog, IDC_NAME, u"Carl");
      EXPECT_TRUE(hdk::testing::tapDialogItem(request.dialog, IDOK));
    } else {
      request.end(9);
    }
  });
  CEntryDialog first(&owner_);
  EXPECT_EQ(first.DoModal(), IDOK);
  EXPECT_EQ(first.name, u"Carl");
  CEntryDialog second(&owner_);
  EXPECT_EQ(second.DoModal(), 9);
  hdk::setModalDialogResponder(nullptr);
  EXPECT_EQ(asked, (std::vector<uint32_t>{IDD_ENTRY, IDD_ENTRY}));
  EXPECT_EQ(caption, u"Entry");
}

// A modeless dialog laid out over the whole screen, as if it were modal.
class CFullScreen : public CEntryDialog {
 public:
  CFullScreen() { m_bFullScreen = FALSE; }

 protected:
  void PreInitDialog() override { m_nFlags &= ~WF_CONTINUEMODAL; }
  BOOL OnInitDialog() override {
    m_nFlags |= WF_CONTINUEMODAL;
    return CEntryDialog::OnInitDialog();
  }
};

TEST_F(DialogTest, ModelessDialogKeepsItsTemplatePlaceUnlessItAsksForTheWholeScreen) {
  CEntryDialog plain;
  ASSERT_TRUE(plain.Create(IDD_ENTRY));
  EXPECT_EQ(plain.initialRect.TopLeft(), CPoint(0, 0));
  EXPECT_LT(plain.initialRect.Height(), 300);
  EXPECT_EQ(itemText(plain.m_hWnd, IDC_NAME), u"Anna") << "initialised from the members";
  plain.EndDialog(IDOK);
  EXPECT_FALSE(plain.IsWindowVisible());
  EXPECT_TRUE(IsWindow(plain.m_hWnd)) << "a modeless dialog stays until destroyed";

  CFullScreen full;
  ASSERT_TRUE(full.Create(IDD_ENTRY));
  EXPECT_EQ(full.initialRect, CRect(0, GetSystemMetrics(SM_CYCAPTION), 240, 320));
}

}  // namespace
