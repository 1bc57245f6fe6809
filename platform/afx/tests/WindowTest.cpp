// Window objects: message maps, command routing, reflection, subclassing
// and the handle maps.
#include <string>
#include <vector>

#include "AfxFixture.h"
#include "win32/kernel.h"

namespace {

using afxtest::AfxTest;
using afxtest::pump;

constexpr UINT kViewCommand = 3001;
constexpr UINT kWindowCommand = 3002;
constexpr UINT kBothCommand = 3003;
constexpr UINT kChildId = 40;

std::vector<std::string> gLog;

UINT registeredMessage() {
  static const UINT message = RegisterWindowMessageW(u"AfxTestRegistered");
  return message;
}
UINT gRegistered = 0;

// A child that handles some of its own notifications.
class CReflectingChild : public CWnd {
 public:
  bool handleClick = true;
  HBRUSH brush = nullptr;

 protected:
  void OnClickReflect(NMHDR*, LRESULT* result) {
    gLog.push_back("child click");
    *result = 5;
  }
  BOOL OnReturnReflect(NMHDR*, LRESULT*) {
    gLog.push_back("child return");
    return FALSE;  // the parent hears of it too
  }
  void OnChangeReflect() { gLog.push_back("child change"); }
  HBRUSH CtlColor(CDC*, UINT kind) {
    gLog.push_back("child colour " + std::to_string(kind));
    return brush;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingChild, CWnd)
  ON_NOTIFY_REFLECT(NM_CLICK, OnClickReflect)
  ON_NOTIFY_REFLECT_EX(NM_RETURN, OnReturnReflect)
  ON_CONTROL_REFLECT(EN_CHANGE, OnChangeReflect)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CView : public CWnd {
 protected:
  void OnViewCommand() { gLog.push_back("view command"); }
  void OnBoth() { gLog.push_back("view both"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_COMMAND(kViewCommand, OnViewCommand)
  ON_COMMAND(kBothCommand, OnBoth)
END_MESSAGE_MAP()

// A window that routes commands to its current view first, as the phone
// window does.
class CMainWindow : public CWnd {
 public:
  CView* view = nullptr;
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    if (view && view->OnCmdMsg(id, code, extra, info)) return TRUE;
    return CWnd::OnCmdMsg(id, code, extra, info);
  }

 protected:
  void OnWindowCommand() { gLog.push_back("window command"); }
  void OnBoth() { gLog.push_back("window both"); }
  void OnRange(UINT id) { gLog.push_back("range " + std::to_string(id)); }
  void OnChildClick(NMHDR* header, LRESULT* result) {
    gLog.push_back("parent click " + std::to_string(header->idFrom));
    *result = 9;
  }
  void OnChildReturn(NMHDR*, LRESULT*) { gLog.push_back("parent return"); }
  void OnChildChange() { gLog.push_back("parent change"); }
  LRESULT OnRegistered(WPARAM wParam, LPARAM) {
    gLog.push_back("registered " + std::to_string(wParam));
    return wParam & 1;
  }
  void OnTimer(UINT_PTR id) {
    gLog.push_back("timer " + std::to_string(id));
    KillTimer(id);
  }
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
    gLog.push_back("parent colour");
    return CWnd::OnCtlColor(dc, control, kind);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainWindow, CWnd)
  ON_COMMAND(kWindowCommand, OnWindowCommand)
  ON_COMMAND(kBothCommand, OnBoth)
  ON_COMMAND_RANGE(41000, 41033, OnRange)
  ON_NOTIFY(NM_CLICK, kChildId, OnChildClick)
  ON_NOTIFY(NM_RETURN, kChildId, OnChildReturn)
  ON_CONTROL(EN_CHANGE, kChildId, OnChildChange)
  ON_REGISTERED_MESSAGE(gRegistered, OnRegistered)
  ON_WM_TIMER()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class WindowTest : public AfxTest {
 protected:
  void SetUp() override {
    gLog.clear();
    gRegistered = registeredMessage();
    ASSERT_TRUE(main_.CreateEx(0, nullptr, u"Main", WS_POPUP | WS_VISIBLE, 0, 0, 240, 300, nullptr, nullptr));
    ASSERT_TRUE(view_.Create(nullptr, u"View", WS_VISIBLE, CRect(0, 0, 240, 200), &main_, 100));
    ASSERT_TRUE(child_.Create(nullptr, u"Child", WS_VISIBLE, CRect(0, 200, 240, 220), &main_, kChildId));
    main_.view = &view_;
  }

  LRESULT notify(UINT code) {
    NMHDR header{child_.m_hWnd, kChildId, code};
    return main_.SendMessage(WM_NOTIFY, kChildId, reinterpret_cast<LPARAM>(&header));
  }

  CMainWindow main_;
  CView view_;
  CReflectingChild child_;
};

TEST_F(WindowTest, CommandsGoToTheCurrentViewFirstThenTheWindow) {
  main_.SendMessage(WM_COMMAND, kViewCommand);
  main_.SendMessage(WM_COMMAND, kWindowCommand);
  main_.SendMessage(WM_COMMAND, kBothCommand);
  // The routing of commands itself, as the window gets them.
  main_.PostMessage(WM_COMMAND, MAKEWPARAM(41007, 1));  // an accelerator's code is a command too
  main_.SendMessage(WM_COMMAND, 41034);                  // handled by nobody
  pump();
  EXPECT_EQ(gLog, (std::vector<std::string>{"view command", "window command", "view both", "range 41007"}));
  AFX_CMDHANDLERINFO info{};
  EXPECT_TRUE(main_.OnCmdMsg(kViewCommand, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(info.pTarget, &view_);
  EXPECT_FALSE(main_.OnCmdMsg(41034, CN_COMMAND, nullptr, &info));
}

TEST_F(WindowTest, NotificationsAreReflectedToTheControlBeforeTheParent) {
  EXPECT_EQ(notify(NM_CLICK), 5) << "the child's answer";
  EXPECT_EQ(notify(NM_RETURN), 0);
  EXPECT_EQ(notify(NM_DBLCLK), 0) << "nobody handles it";
  main_.SendMessage(WM_COMMAND, MAKEWPARAM(kChildId, EN_CHANGE), reinterpret_cast<LPARAM>(child_.m_hWnd));
  EXPECT_EQ(gLog, (std::vector<std::string>{"child click", "child return", "parent return", "child change"}));
}

TEST_F(WindowTest, ControlColourIsOfferedToTheControlThenTheWindowProcedure) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  child_.brush = red;
  HDC dc = GetDC(child_.m_hWnd);
  auto ask = [&] {
    return reinterpret_cast<HBRUSH>(main_.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(child_.m_hWnd)));
  };
  EXPECT_EQ(ask(), red);
  child_.brush = nullptr;
  EXPECT_EQ(ask(), reinterpret_cast<HBRUSH>(DefWindowProcW(main_.m_hWnd, WM_CTLCOLORSTATIC,
                                                          reinterpret_cast<WPARAM>(dc),
                                                          reinterpret_cast<LPARAM>(child_.m_hWnd))));
  EXPECT_EQ(gLog, (std::vector<std::string>{"parent colour", "child colour 6", "parent colour", "child colour 6"}));
  ReleaseDC(child_.m_hWnd, dc);
  DeleteObject(red);
}

TEST_F(WindowTest, RegisteredMessagesAndTimersReachTheirMembers) {
  EXPECT_EQ(main_.SendMessage(gRegistered, 3), 1);
  EXPECT_EQ(main_.SendMessage(gRegistered, 2), 0);
  main_.SetTimer(7, 10);
  for (int i = 0; i < 200 && gLog.size() < 3; ++i) {
    pump();
    Sleep(5);
  }
  EXPECT_EQ(gLog, (std::vector<std::string>{"registered 3", "registered 2", "timer 7"}));
}

// A control taken over after it was made: the object's table first, then
// the control's own procedure.
class CCountingStatic : public CStatic {
 public:
  int texts = 0;
  bool preSubclassed = false;

 protected:
  void PreSubclassWindow() override { preSubclassed = m_pfnSuper == nullptr; }
  LRESULT OnSetText(WPARAM, LPARAM) {
    ++texts;
    return Default();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingStatic, CStatic)
  ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

TEST_F(WindowTest, SubclassedControlKeepsItsOwnBehaviour) {
  HWND label = CreateWindowExW(0, u"Static", u"old", WS_CHILD | WS_VISIBLE, 0, 0, 50, 10, main_.m_hWnd,
                               reinterpret_cast<HMENU>(55), nullptr, nullptr);
  ASSERT_NE(label, nullptr);
  CCountingStatic object;
  ASSERT_TRUE(object.SubclassDlgItem(55, &main_));
  EXPECT_TRUE(object.preSubclassed) << "called before the window's procedure is taken";
  EXPECT_EQ(CWnd::FromHandlePermanent(label), &object);
  EXPECT_FALSE(object.SubclassWindow(label)) << "a window has one object";
  object.SetWindowText(u"new");
  CString text;
  object.GetWindowText(text);
  EXPECT_EQ(text, u"new");
  EXPECT_EQ(object.texts, 1);
  EXPECT_EQ(object.UnsubclassWindow(), label);
  SetWindowTextW(label, u"again");
  EXPECT_EQ(object.texts, 1);
  EXPECT_EQ(CWnd::FromHandlePermanent(label), nullptr);
}

TEST_F(WindowTest, TemporaryObjectsLastUntilIdleTime) {
  HWND plain = CreateWindowExW(0, u"Static", u"plain", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  CWnd* first = CWnd::FromHandle(plain);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CWnd::FromHandle(plain), first);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  EXPECT_EQ(first->GetTopLevelParent()->m_hWnd, plain);
  EXPECT_EQ(child_.GetTopLevelParent(), &main_);
  CWinApp app(u"Idle");
  EXPECT_TRUE(app.OnIdle(0));
  EXPECT_FALSE(app.OnIdle(1));
  // A new object now; the old one is gone (ASan reports any use of it).
  CWnd* second = CWnd::FromHandle(plain);
  EXPECT_EQ(second->m_hWnd, plain);
  DestroyWindow(plain);
}

// A window object on the heap that owns itself.
class CSelfDeleting : public CWnd {
 public:
  static inline int deleted = 0;
  ~CSelfDeleting() override { ++deleted; }

 protected:
  void PostNcDestroy() override { delete this; }
};

TEST_F(WindowTest, DestroyedWindowsLeaveTheMapAndHeapObjectsDeleteThemselves) {
  CSelfDeleting::deleted = 0;
  auto* owned = new CSelfDeleting;
  ASSERT_TRUE(owned->CreateEx(0, nullptr, u"Owned", WS_CHILD, 0, 0, 5, 5, main_.m_hWnd, nullptr));
  HWND handle = owned->m_hWnd;
  EXPECT_EQ(CWnd::FromHandlePermanent(handle), owned);
  // Destroying the parent takes the child, and the child's object.
  main_.DestroyWindow();
  EXPECT_EQ(CSelfDeleting::deleted, 1);
  EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
  EXPECT_EQ(main_.m_hWnd, nullptr);
  EXPECT_EQ(view_.m_hWnd, nullptr);

  // An object whose window cannot be made cleans up at once.
  auto* orphan = new CSelfDeleting;
  EXPECT_FALSE(orphan->CreateEx(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
  EXPECT_EQ(CSelfDeleting::deleted, 2);
}

TEST_F(WindowTest, AnObjectGoingAwayTakesItsWindow) {
  HWND handle = nullptr;
  {
    CWnd local;
    ASSERT_TRUE(local.CreateEx(0, nullptr, u"Local", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    handle = local.m_hWnd;
  }
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
}

// A bar that takes 26 pixels at the bottom of what is left.
class CBottomBar : public CWnd {
 protected:
  LRESULT OnSizeParent(WPARAM, LPARAM lParam) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    layout->rect.bottom -= 26;
    if (layout->bMove) MoveWindow(layout->rect.left, layout->rect.bottom, layout->rect.right - layout->rect.left, 26);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBottomBar, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

TEST_F(WindowTest, ControlBarsTakeTheirSpaceAndTheRestGoesToThePane) {
  CBottomBar bar;
  ASSERT_TRUE(bar.Create(nullptr, u"Bar", WS_VISIBLE, CRect(0, 0, 1, 1), &main_, AFX_IDW_TOOLBAR));
  main_.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 100);
  CRect barRect, viewRect;
  ::GetWindowRect(bar.m_hWnd, &barRect);
  ::GetWindowRect(view_.m_hWnd, &viewRect);
  EXPECT_EQ(barRect, CRect(0, 274, 240, 300));
  EXPECT_EQ(viewRect, CRect(0, 0, 240, 274));
  bar.MoveWindow(0, 0, 10, 10);
  CRect query;
  main_.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 100, reposQuery, &query);
  EXPECT_EQ(query, CRect(0, 0, 240, 274));
  ::GetWindowRect(bar.m_hWnd, &barRect);
  EXPECT_EQ(barRect, CRect(0, 0, 10, 10)) << "a query moves nothing";
}

}  // namespace
