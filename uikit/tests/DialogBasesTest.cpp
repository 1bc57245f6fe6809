/*
 * Shows timed pop-ups, a full-screen dialog, property sheets and an activation-reclaiming window
 * on a simulated handheld, and checks what becomes of their windows. The tests share a visible
 * main window that serves as parent or as the other window of the program. Time is stepped by
 * advance(), and pump() delivers waiting messages, so both must be called before a timed or posted
 * effect can be seen. Windows still open at the end of a test are destroyed by hand; TearDown then
 * removes the main window.
 */
#include <string>

#include "CFullScreenDialog.h"
#include "CHeaderStrip.h"
#include "CPs0.h"
#include "CTimedPopupDialog.h"
#include "KitFixture.h"
#include "ReclaimActivation.h"
#include "afx/CPropertySheet.h"
#include "kit.h"
#include "win32/tabctrl.h"

namespace {

using kittest::KitTest;

class DialogBasesTest : public KitTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(main_.CreateEx(0, nullptr, u"Main", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr));
  }
  // The main window goes first, because the base TearDown pumps the messages left over and then
  // drops the temporary window map.
  void TearDown() override {
    main_.DestroyWindow();
    KitTest::TearDown();
  }
  CWnd main_;
};

std::u16string TextOf(HWND window) { return hdk::testing::HandheldDriver::textOf(window); }

TEST_F(DialogBasesTest, TimedPopupHidesWhenItsTimeIsUpAndRestartsOnASecondShow) {
  CTimedPopupDialog popup(&main_);
  ASSERT_TRUE(popup.ShowTimed(IDD_POPUP, 4096, &main_));
  EXPECT_TRUE(popup.IsWindowVisible());
  advance(3000);
  // The second show comes at 3000 ms of 4096. At 6000 ms the first time would be up, but the
  // restarted one has run only 3000 ms; the last step brings it to 4100 ms, just past its limit.
  ASSERT_TRUE(popup.ShowTimed(IDD_POPUP, 4096, &main_));
  advance(3000);
  EXPECT_TRUE(popup.IsWindowVisible()) << "the second show started the time again";
  advance(1100);
  EXPECT_FALSE(popup.IsWindowVisible());
  EXPECT_TRUE(::IsWindow(popup.m_hWnd)) << "hidden, not ended";

  // The same hidden window is shown once more, this time with a limit far off, so that only OnOK
  // can be what hides it.
  ASSERT_TRUE(popup.ShowTimed(IDD_POPUP, 16384, &main_));
  EXPECT_TRUE(popup.IsWindowVisible());
  popup.OnOK();
  EXPECT_FALSE(popup.IsWindowVisible());
  popup.DestroyWindow();
}

TEST_F(DialogBasesTest, TimedPopupHidesWhenAnotherWindowIsActivated) {
  CTimedPopupDialog popup(&main_);
  ASSERT_TRUE(popup.ShowTimed(IDD_POPUP, 4096, &main_));
  // The pop-up has to hold the activation first; otherwise activating the main window would take
  // nothing away from it and the hiding would not be tested.
  popup.SetForegroundWindow();
  pump();
  main_.SetForegroundWindow();
  pump();
  EXPECT_FALSE(popup.IsWindowVisible());
  popup.DestroyWindow();
}

TEST_F(DialogBasesTest, TimedPopupWithAMissingTemplateReportsFailure) {
  CTimedPopupDialog popup(&main_);
  EXPECT_FALSE(popup.ShowTimed(9999, 4096, &main_));
}

TEST_F(DialogBasesTest, FullScreenDialogCoversTheScreenBelowTheTitleBarEvenWhenModeless) {
  CFullScreenDialog dialog(IDD_FULL, &main_);
  ASSERT_TRUE(dialog.Create(IDD_FULL, &main_));
  // The caption height is the top edge, while right and bottom are the full screen size, so the
  // dialog loses height to the title bar but no width.
  int top = GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(kittest::WindowRect(dialog.m_hWnd),
            CRect(0, top, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  dialog.DestroyWindow();
}

// AddPage is given the addresses of these members, so a Pages object must outlive its sheet. The
// tests declare it before the sheet, which makes it the later of the two to be destroyed.
class Pages {
 public:
  CPropertyPage one{IDD_PAGE_ONE};
  CPropertyPage two{IDD_PAGE_TWO};
  void AddTo(CPropertySheet& sheet) {
    sheet.AddPage(&one);
    sheet.AddPage(&two);
  }
};

TEST_F(DialogBasesTest, SheetCaptionSplitsIntoWindowTextAndPageTitleWithTabsAtTheBottom) {
  Pages pages;
  CPs0 sheet(IDS_SHEET, &main_);
  pages.AddTo(sheet);
  ASSERT_TRUE(sheet.Create(&main_));
  EXPECT_EQ(TextOf(sheet.m_hWnd), u"Settings");
  DWORD style = sheet.GetStyle();
  EXPECT_TRUE(style & WS_VISIBLE);
  EXPECT_TRUE(style & WS_POPUP);
  // WS_CAPTION is made of more than one bit, so a plain truth test would pass on a border alone;
  // comparing the masked value demands them all.
  EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  CWnd* tab = sheet.GetDlgItem(0x3020);
  ASSERT_NE(tab, nullptr);
  EXPECT_TRUE(tab->GetStyle() & TCS_BOTTOM);
  sheet.DestroyWindow();
}

TEST_F(DialogBasesTest, ACaptionWithoutAColonStaysWhole) {
  Pages pages;
  CPs0 sheet(u"Plain caption", &main_);
  pages.AddTo(sheet);
  ASSERT_TRUE(sheet.Create(&main_));
  EXPECT_EQ(TextOf(sheet.m_hWnd), u"Plain caption");
  sheet.DestroyWindow();
}

// The page title goes into the platform's title buffer, which holds 256
// characters: a longer one is cut, not written past the buffer.
TEST_F(DialogBasesTest, APageTitleLongerThanTheTitleBufferIsCut) {
  // The part after the colon is 300 characters, too long for the buffer by itself, while the part
  // before it is short and must still arrive whole as the window text.
  std::u16string caption = u"Window:" + std::u16string(300, u'x');
  Pages pages;
  CPs0 sheet(caption.c_str(), &main_);
  pages.AddTo(sheet);
  ASSERT_TRUE(sheet.Create(&main_));
  EXPECT_EQ(TextOf(sheet.m_hWnd), u"Window");
  sheet.DestroyWindow();
}

TEST_F(DialogBasesTest, ClosingAnOwnedSheetDestroysItsHiddenOwner) {
  Pages pages;
  CPs0 sheet(u"Owned:Page", nullptr);
  pages.AddTo(sheet);
  ASSERT_TRUE(sheet.ShowOwnedSheet());
  // For a pop-up window GetParent gives the owner. The handle is fetched now because the sheet can
  // no longer be asked once it is destroyed.
  HWND owner = ::GetParent(sheet.m_hWnd);
  ASSERT_NE(owner, nullptr);
  EXPECT_FALSE(::IsWindowVisible(owner));
  EXPECT_EQ(TextOf(owner), u"Kit Tests") << "the application title";
  sheet.DestroyWindow();
  EXPECT_FALSE(::IsWindow(owner));
}

// A sheet that keeps to its hidden owner's top.
class TopKeepingSheet : public CPs0 {
 public:
  TopKeepingSheet() : CPs0(u"Voice:Network Settings", nullptr) {}

 protected:
  // This is reached through the message map entry below, not as a virtual override. The base
  // handler sees the move first, then the top is corrected from the same position record.
  void OnWindowPosChanged(WINDOWPOS* position) {
    CPs0::OnWindowPosChanged(position);
    KeepAtOwnersTop(position);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TopKeepingSheet, CPs0)
  ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

// The hidden owner stands where the sheet was made; a move that takes the
// sheet off that top brings it back there, keeping the new left edge.
TEST_F(DialogBasesTest, AnOwnedSheetMovedOffItsOwnersTopGoesBack) {
  Pages pages;
  TopKeepingSheet sheet;
  pages.AddTo(sheet);
  ASSERT_TRUE(sheet.ShowOwnedSheet());
  const CRect made = kittest::WindowRect(sheet.m_hWnd);
  EXPECT_EQ(made.top, 26) << "below the title bar";
  const CRect owner = kittest::WindowRect(::GetParent(sheet.m_hWnd));
  EXPECT_EQ(owner, made);
  EXPECT_FALSE(::IsWindowVisible(::GetParent(sheet.m_hWnd)));

  // SWP_NOSIZE makes the two zero sizes ignored. The first move goes down to 80 and must be undone
  // entirely; the second goes up to 0 and right by 10, and only the top returns to 26.
  sheet.SetWindowPos(nullptr, 0, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(kittest::WindowRect(sheet.m_hWnd), made);
  sheet.SetWindowPos(nullptr, 10, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(kittest::WindowRect(sheet.m_hWnd), CRect(made.left + 10, made.top, made.right + 10, made.bottom));
  sheet.DestroyWindow();
}

TEST_F(DialogBasesTest, RunModalDisablesTheProgramWhileItRunsAndGivesTheResult) {
  Pages pages;
  CPs0 sheet(u"Modal:Page", &main_);
  pages.AddTo(sheet);
  bool mainDisabled = false;
  HWND ownerSeen = nullptr;
  // The responder stands in for the user while RunModal is running, so the disabled state and the
  // owner have to be recorded here; both are gone again once the call returns. It refers to locals
  // of this test, and the base TearDown clears it before pumping.
  hdk::setModalDialogResponder([&](const hdk::ModalDialogRequest& request) {
    mainDisabled = !main_.IsWindowEnabled();
    ownerSeen = ::GetParent(request.dialog);
    request.end(IDOK);
  });
  EXPECT_EQ(sheet.RunModal(), IDOK);
  EXPECT_TRUE(mainDisabled);
  EXPECT_TRUE(main_.IsWindowEnabled());
  EXPECT_EQ(sheet.m_hWnd, nullptr);
  ASSERT_NE(ownerSeen, nullptr);
  EXPECT_NE(ownerSeen, main_.m_hWnd) << "owned by a hidden window of its own";
  EXPECT_FALSE(::IsWindow(ownerSeen));
}

TEST_F(DialogBasesTest, HeaderStripTakesTheTopOfItsPage) {
  class HeaderPage : public CPropertyPage {
   public:
    HeaderPage() : CPropertyPage(IDD_PAGE_ONE) {}
    CHeaderStrip header;

   protected:
    // The exchange attaches the member to the page's header control, which gives it the window
    // handle checked below.
    void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, IDC_HEADER, header); }
  };
  HeaderPage page;
  CPs0 sheet(u"Sheet:Header", &main_);
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create(&main_));
  pump();
  ASSERT_NE(page.header.m_hWnd, nullptr);
  CRect strip, parent;
  ::GetWindowRect(page.header.m_hWnd, &strip);
  // The client rectangle starts at 0, 0 in the page's own coordinates, so it is converted to the
  // screen to be comparable with the strip's window rectangle.
  page.GetClientRect(&parent);
  page.ClientToScreen(&parent);
  // Placed when the page is initialised, across the page's width then.
  EXPECT_EQ(strip.TopLeft(), parent.TopLeft());
  EXPECT_EQ(strip.Height(), 24);
  EXPECT_GE(strip.Width(), parent.Width());
  sheet.DestroyWindow();
}

// A window that takes the activation back when its background is erased.
class ReclaimingWindow : public CWnd {
 protected:
  BOOL OnEraseBkgnd(CDC* dc) {
    ReclaimActivation(*this);
    return CWnd::OnEraseBkgnd(dc);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReclaimingWindow, CWnd)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// Erased while another window of the program is active, the window is active
// again; not when the active window is one it owns, nor while it is disabled
// (waiting on its own question), nor when no window of the program is active.
TEST_F(DialogBasesTest, AnErasedWindowTakesTheActivationBackFromAnotherOfTheProgram) {
  ReclaimingWindow dialog;
  ASSERT_TRUE(dialog.CreateEx(0, nullptr, u"Dialog", WS_POPUP | WS_VISIBLE, 0, 26, 240, 200, nullptr, nullptr));
  CWnd owned;
  ASSERT_TRUE(owned.CreateEx(0, nullptr, u"Owned", WS_POPUP | WS_VISIBLE, 20, 60, 200, 80, dialog.m_hWnd, nullptr));
  enum class Active { Main, Owned, None };
  // The expected handles are copied when the table is built, so all three windows must exist
  // before it.
  struct Case {
    const char* what;
    Active before;
    bool enabled;
    HWND after;
  };
  const Case cases[] = {
      {"another window active", Active::Main, true, dialog.m_hWnd},
      {"its own window active", Active::Owned, true, owned.m_hWnd},
      {"waiting on its own question", Active::Main, false, main_.m_hWnd},
      {"no window of the program active", Active::None, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The enabled state is set anew for each case, so the disabling in the third does not carry
    // over into the fourth.
    dialog.EnableWindow(c.enabled);
    ::SetActiveWindow(c.before == Active::Main ? main_.m_hWnd : c.before == Active::Owned ? owned.m_hWnd : nullptr);
    // TRUE asks for the background to be erased, and UpdateWindow paints at once, so the erase
    // handler has run before the active window is read.
    dialog.Invalidate(TRUE);
    dialog.UpdateWindow();
    EXPECT_EQ(::GetActiveWindow(), c.after);
  }
  owned.DestroyWindow();
  dialog.DestroyWindow();
}

}  // namespace
