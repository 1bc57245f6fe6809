// Property sheets of the class library over the platform's sheets.
#include <functional>
#include <string>
#include <vector>

#include "AfxFixture.h"
#include "afx/CPropertySheet.h"
#include "afxtest.h"
#include "hdk/Input.h"
#include "hdk/TitleBar.h"

namespace {

using afxtest::AfxTest;

constexpr UINT kPageCommand = 3101;
constexpr UINT kSheetCommand = 3102;

std::vector<std::string> gLog;

class CRecordingPage : public CPropertyPage {
 public:
  CRecordingPage(UINT templateId, const char* name, UINT captionId = 0)
      : CPropertyPage(templateId, captionId), name_(name) {}
  CString text;
  bool refuseToLeave = false;

  BOOL OnSetActive() override {
    gLog.push_back(std::string("set ") + name_);
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    gLog.push_back(std::string("kill ") + name_);
    return refuseToLeave ? FALSE : CPropertyPage::OnKillActive();
  }
  BOOL OnApply() override {
    gLog.push_back(std::string("apply ") + name_);
    return CPropertyPage::OnApply();
  }
  void OnReset() override { gLog.push_back(std::string("reset ") + name_); }

 protected:
  void DoDataExchange(CDataExchange* exchange) override { DDX_Text(exchange, IDC_PAGE_TEXT, text); }
  void OnPageCommand() { gLog.push_back(std::string("command ") + name_); }
  DECLARE_MESSAGE_MAP()

 private:
  const char* name_;
};

BEGIN_MESSAGE_MAP(CRecordingPage, CPropertyPage)
  ON_COMMAND(kPageCommand, OnPageCommand)
END_MESSAGE_MAP()

// A sheet that runs a script from inside its modal loop, once shown.
class CScriptedSheet : public CPropertySheet {
 public:
  explicit CScriptedSheet(UINT captionId, CWnd* parent = nullptr) : CPropertySheet(captionId, parent) {}
  std::function<void(CScriptedSheet&)> script;

 protected:
  LRESULT OnKickIdle(WPARAM, LPARAM) {
    if (script) {
      auto run = std::move(script);
      script = nullptr;
      run(*this);
    }
    return 0;
  }
  void OnSheetCommand() { gLog.push_back("command sheet"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScriptedSheet, CPropertySheet)
  ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
  ON_COMMAND(kPageCommand, OnSheetCommand)
  ON_COMMAND(kSheetCommand, OnSheetCommand)
END_MESSAGE_MAP()

class PropertySheetTest : public AfxTest {
 protected:
  void SetUp() override { gLog.clear(); }
};

TEST_F(PropertySheetTest, PagesSwitchWithSetActiveAndKillActiveAndOkAppliesThem) {
  CScriptedSheet sheet(IDS_SHEET);
  CRecordingPage name(IDD_PAGE_NAME, "name");
  CRecordingPage line(IDD_PAGE_LINE, "line", IDS_PAGE_LINE);
  name.text = u"Anna";
  sheet.AddPage(&name);
  sheet.AddPage(&line);
  EXPECT_EQ(sheet.GetPageCount(), 2);
  EXPECT_EQ(sheet.GetActivePage(), &name) << "before the window: the start page";
  int activeAfterSwitch = -1;
  CString shownName;
  sheet.script = [&](CScriptedSheet& s) {
    shownName = [&] {
      CString t;
      name.GetDlgItemText(IDC_PAGE_TEXT, t);
      return t;
    }();
    name.SetDlgItemText(IDC_PAGE_TEXT, u"Bert");
    EXPECT_TRUE(s.SetActivePage(1));
    activeAfterSwitch = s.GetActiveIndex();
    EXPECT_EQ(s.GetActivePage(), &line);
    line.SetDlgItemText(IDC_PAGE_TEXT, u"two");
    PropSheet_PressButton(s.m_hWnd, PSBTN_OK);
  };
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(shownName, u"Anna");
  EXPECT_EQ(activeAfterSwitch, 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"set name", "kill name", "set line", "kill line", "apply name",
                                           "apply line"}));
  EXPECT_EQ(name.text, u"Bert");
  EXPECT_EQ(line.text, u"two");
  EXPECT_EQ(sheet.m_hWnd, nullptr);
  EXPECT_EQ(name.m_hWnd, nullptr);
}

TEST_F(PropertySheetTest, APageThatRefusesToGoKeepsTheSheetAndCancelResets) {
  CScriptedSheet sheet(IDS_SHEET);
  CRecordingPage name(IDD_PAGE_NAME, "name");
  CRecordingPage line(IDD_PAGE_LINE, "line");
  sheet.AddPage(&name);
  sheet.AddPage(&line);
  name.refuseToLeave = true;
  int stayedOn = -1;
  sheet.script = [&](CScriptedSheet& s) {
    EXPECT_FALSE(s.SetActivePage(&line));
    stayedOn = s.GetActiveIndex();
    PropSheet_PressButton(s.m_hWnd, PSBTN_CANCEL);
  };
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(stayedOn, 0);
  EXPECT_EQ(gLog, (std::vector<std::string>{"set name", "kill name", "reset name"})) << "only made pages reset";
}

TEST_F(PropertySheetTest, CommandsReachTheActivePageBeforeTheSheet) {
  CScriptedSheet sheet(IDS_SHEET);
  CRecordingPage name(IDD_PAGE_NAME, "name");
  sheet.AddPage(&name);
  ASSERT_TRUE(sheet.Create());
  EXPECT_TRUE(sheet.IsWindowVisible()) << "default style: a visible pop-up";
  EXPECT_TRUE(sheet.GetStyle() & WS_CAPTION);
  CString caption;
  sheet.GetWindowText(caption);
  EXPECT_EQ(caption, u"Settings");
  // The class library's routing of a command the sheet gets, whoever gave
  // it: the commands themselves, not the taps that give them.
  sheet.SendMessage(WM_COMMAND, kPageCommand);
  sheet.SendMessage(WM_COMMAND, kSheetCommand);
  EXPECT_EQ(gLog, (std::vector<std::string>{"set name", "command name", "command sheet"}));
  sheet.DestroyWindow();
}

// A sheet with a pop-up it owns above it (a command bar) opens a modal sheet
// over itself: once that one ends, the first sheet is active and in front
// again, not its bar, so the keys typed next reach the sheet.
TEST_F(PropertySheetTest, AModalSheetThatEndsGivesTheActivationBackToTheSheetUnderIt) {
  CScriptedSheet outer(IDS_SHEET);
  CRecordingPage name(IDD_PAGE_NAME, "name");
  outer.AddPage(&name);
  ASSERT_TRUE(outer.Create());
  WNDCLASSW plain{};
  plain.lpfnWndProc = DefWindowProcW;
  plain.lpszClassName = u"Bar";
  RegisterClassW(&plain);
  HWND bar = CreateWindowExW(0, u"Bar", u"Bar", WS_POPUP | WS_VISIBLE, 0, 294, 240, 26, outer.m_hWnd, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(::SetForegroundWindow(outer.m_hWnd));
  ASSERT_EQ(::GetActiveWindow(), outer.m_hWnd);

  CScriptedSheet inner(IDS_SHEET, &outer);
  CRecordingPage line(IDD_PAGE_LINE, "line");
  inner.AddPage(&line);
  bool outerDisabled = false;
  inner.script = [&](CScriptedSheet& s) {
    outerDisabled = !outer.IsWindowEnabled();
    PropSheet_PressButton(s.m_hWnd, PSBTN_OK);
  };
  EXPECT_EQ(inner.DoModal(), IDOK);
  EXPECT_TRUE(outerDisabled);
  EXPECT_TRUE(outer.IsWindowEnabled());
  EXPECT_EQ(::GetActiveWindow(), outer.m_hWnd);
  EXPECT_EQ(::GetForegroundWindow(), outer.m_hWnd);
  DestroyWindow(bar);
  UnregisterClassW(u"Bar", nullptr);
  outer.DestroyWindow();
}

// A modal sheet is left by the title bar's OK, shown while it is in front.
// A modeless sheet made before without the OK leaves nothing of its frame to
// the modal one.
TEST_F(PropertySheetTest, AModalSheetEndsByTheTitleBarsOk) {
  CScriptedSheet modeless(IDS_SHEET);
  CRecordingPage first(IDD_PAGE_NAME, "first");
  modeless.AddPage(&first);
  ASSERT_TRUE(modeless.Create(nullptr, WS_POPUP | WS_VISIBLE | WS_CAPTION, 0));
  EXPECT_FALSE(GetWindowLongW(modeless.m_hWnd, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN);
  const POINT ok{(hdk::titlebar::kOkButton.left + hdk::titlebar::kOkButton.right) / 2,
                 (hdk::titlebar::kOkButton.top + hdk::titlebar::kOkButton.bottom) / 2};
  gLog.clear();
  CScriptedSheet sheet(IDS_SHEET);
  CRecordingPage name(IDD_PAGE_NAME, "name");
  sheet.AddPage(&name);
  bool okShown = false, tapped = false;
  sheet.script = [&](CScriptedSheet& s) {
    okShown = ::GetForegroundWindow() == s.m_hWnd && (GetWindowLongW(s.m_hWnd, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN);
    tapped = okShown && hdk::input::tap(ok);
    // Nothing a person did reached the sheet: it is ended, not waited on.
    if (!tapped) PropSheet_PressButton(s.m_hWnd, PSBTN_CANCEL);
  };
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(okShown);
  ASSERT_FALSE(gLog.empty());
  EXPECT_EQ(gLog.back(), "apply name");
  modeless.DestroyWindow();
}

}  // namespace
