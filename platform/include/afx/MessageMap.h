// Message maps: each class lists the messages, commands and notifications it
// handles in one table (BEGIN_MESSAGE_MAP ... END_MESSAGE_MAP); a table
// names its base class's table, which is searched after it. Each entry holds
// a small function that unpacks the message for the member it names.
#pragma once

#include "win32/notify.h"
#include "win32/paint.h"
#include "win32/user.h"

class CCmdTarget;

// What WM_NOTIFY handlers get through OnCmdMsg's `extra`.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// What an entry's function is given, and where it leaves its answer.
struct AFX_MSGCALL {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result;
  // Commands and notifications: the id, and for WM_NOTIFY an AFX_NOTIFY.
  // WM_CTLCOLOR: the id holds the kind (CTLCOLOR_*).
  UINT nID;
  void* pExtra;
};

// False when the member declined (the _EX forms), so the search goes on.
using AFX_PMSG = BOOL (*)(CCmdTarget* target, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // window message, or WM_COMMAND / WM_NOTIFY (+ WM_REFLECT_BASE)
  UINT nCode;     // notification code (commands: CN_COMMAND)
  UINT nID;       // first control or command id
  UINT nLastID;   // last id of a range
  const UINT* pnRegistered;  // ON_REGISTERED_MESSAGE: the variable holding the number
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Commands and notifications travel through OnCmdMsg as (id, code): a
// control notification in WM_COMMAND carries its code; WM_NOTIFY and the
// reflected forms put the message in the high word.
#define CN_COMMAND 0
#define WM_REFLECT_BASE 0xBC00
// The one entry for every WM_CTLCOLOR* message.
#define WM_CTLCOLOR 0x0019
// A registered message's entry.
#define AFX_REGISTERED_MESSAGE 0xC000
// Sent by RepositionBars to the control bars.
#define WM_SIZEPARENT 0x0361
#define WM_KICKIDLE 0x036A

#define DECLARE_MESSAGE_MAP()                    \
 protected:                                      \
  static const AFX_MSGMAP* GetThisMessageMap();  \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass = theClass;                                                     \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                  \
  {0, 0, 0, 0, nullptr, nullptr}                                           \
  }                                                                        \
  ;                                                                        \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, \
                                        &_messageEntries[0]};              \
  return &messageMap;                                                      \
  }

#define AFX_THIS(t) static_cast<ThisClass*>(t)
#define AFX_NOTIFY_ARGS static_cast<AFX_NOTIFY*>(call.pExtra)->pNMHDR, static_cast<AFX_NOTIFY*>(call.pExtra)->pResult
#define AFX_ENTRY(message, code, first, last, body) \
  {(message), static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last), nullptr, \
   [](CCmdTarget* target, AFX_MSGCALL& call) -> BOOL { body }},

// Commands and control notifications.
#define ON_COMMAND(id, memberFxn) \
  AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, (void)call; AFX_THIS(target)->memberFxn(); return TRUE;)
#define ON_COMMAND_EX(id, memberFxn) \
  AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, return AFX_THIS(target)->memberFxn(call.nID);)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, AFX_THIS(target)->memberFxn(call.nID); return TRUE;)
#define ON_CONTROL(code, id, memberFxn) \
  AFX_ENTRY(WM_COMMAND, code, id, id, (void)call; AFX_THIS(target)->memberFxn(); return TRUE;)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
  AFX_ENTRY(WM_COMMAND, code, id, idLast, AFX_THIS(target)->memberFxn(call.nID); return TRUE;)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
// The control's own handling of a notification it sends its parent; the
// parent sees it only when the control's member declines (_EX, false).
#define ON_CONTROL_REFLECT(code, memberFxn) \
  AFX_ENTRY(WM_COMMAND + WM_REFLECT_BASE, code, 0, 0, (void)call; AFX_THIS(target)->memberFxn(); return TRUE;)
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
  AFX_ENTRY(WM_COMMAND + WM_REFLECT_BASE, code, 0, 0, (void)call; return AFX_THIS(target)->memberFxn();)

// WM_NOTIFY: member(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, memberFxn)                                                                \
  AFX_ENTRY(WM_NOTIFY, code, id, id,                                                                  \
            AFX_THIS(target)->memberFxn(AFX_NOTIFY_ARGS); return TRUE;)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                            \
  AFX_ENTRY(WM_NOTIFY, code, id, idLast,                                                                        \
            AFX_THIS(target)->memberFxn(call.nID, AFX_NOTIFY_ARGS); return TRUE;)
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                            \
  AFX_ENTRY(WM_NOTIFY + WM_REFLECT_BASE, code, 0, 0,                                                  \
            AFX_THIS(target)->memberFxn(AFX_NOTIFY_ARGS); return TRUE;)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn) \
  AFX_ENTRY(WM_NOTIFY + WM_REFLECT_BASE, code, 0, 0,    \
            return AFX_THIS(target)->memberFxn(AFX_NOTIFY_ARGS);)

// Any message: LRESULT member(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
  AFX_ENTRY(message, 0, 0, 0, call.result = AFX_THIS(target)->memberFxn(call.wParam, call.lParam); return TRUE;)
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                            \
  {AFX_REGISTERED_MESSAGE, 0, 0, 0, &(nMessageVariable), [](CCmdTarget* target, AFX_MSGCALL& call) -> BOOL { \
     call.result = AFX_THIS(target)->memberFxn(call.wParam, call.lParam);                             \
     return TRUE;                                                                                     \
   }},

// Window messages with their usual members.
#define AFX_WM(message, body) AFX_ENTRY(message, 0, 0, 0, body)
#define ON_WM_CREATE() \
  AFX_WM(WM_CREATE, call.result = AFX_THIS(target)->OnCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam)); return TRUE;)
#define ON_WM_DESTROY() AFX_WM(WM_DESTROY, (void)call; AFX_THIS(target)->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() AFX_WM(WM_NCDESTROY, (void)call; AFX_THIS(target)->OnNcDestroy(); return TRUE;)
#define ON_WM_CLOSE() AFX_WM(WM_CLOSE, (void)call; AFX_THIS(target)->OnClose(); return TRUE;)
#define ON_WM_PAINT() AFX_WM(WM_PAINT, (void)call; AFX_THIS(target)->OnPaint(); return TRUE;)
#define ON_WM_ERASEBKGND()                                                                                  \
  AFX_WM(WM_ERASEBKGND, call.result = AFX_THIS(target)->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam))); \
         return TRUE;)
#define ON_WM_TIMER() AFX_WM(WM_TIMER, AFX_THIS(target)->OnTimer(static_cast<UINT_PTR>(call.wParam)); return TRUE;)
#define ON_WM_SIZE()                                                                                   \
  AFX_WM(WM_SIZE, AFX_THIS(target)->OnSize(static_cast<UINT>(call.wParam), GET_X_LPARAM(call.lParam), \
                                           GET_Y_LPARAM(call.lParam));                                \
         return TRUE;)
#define ON_WM_SETFOCUS() \
  AFX_WM(WM_SETFOCUS, AFX_THIS(target)->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))); return TRUE;)
#define ON_WM_KILLFOCUS() \
  AFX_WM(WM_KILLFOCUS, AFX_THIS(target)->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))); return TRUE;)
#define ON_WM_ACTIVATE()                                                                            \
  AFX_WM(WM_ACTIVATE, AFX_THIS(target)->OnActivate(LOWORD(call.wParam),                             \
                                                   CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)), \
                                                   HIWORD(call.wParam));                            \
         return TRUE;)
#define ON_WM_SETTINGCHANGE()                                                                       \
  AFX_WM(WM_SETTINGCHANGE, AFX_THIS(target)->OnSettingChange(static_cast<UINT>(call.wParam),        \
                                                             reinterpret_cast<LPCWSTR>(call.lParam)); \
         return TRUE;)
#define AFX_KEY(message, member)                                                                          \
  AFX_WM(message, AFX_THIS(target)->member(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)); \
         return TRUE;)
#define ON_WM_CHAR() AFX_KEY(WM_CHAR, OnChar)
#define ON_WM_KEYDOWN() AFX_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY(WM_KEYUP, OnKeyUp)
#define AFX_PEN(message, member)                                                                      \
  AFX_WM(message, AFX_THIS(target)->member(static_cast<UINT>(call.wParam),                             \
                                           CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam))); \
         return TRUE;)
#define ON_WM_LBUTTONDOWN() AFX_PEN(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_PEN(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_PEN(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_MOUSEMOVE() AFX_PEN(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_SHOWWINDOW()                                                                               \
  AFX_WM(WM_SHOWWINDOW, AFX_THIS(target)->OnShowWindow(static_cast<BOOL>(call.wParam), static_cast<UINT>(call.lParam)); \
         return TRUE;)
#define ON_WM_WINDOWPOSCHANGED() \
  AFX_WM(WM_WINDOWPOSCHANGED, AFX_THIS(target)->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(call.lParam)); return TRUE;)
#define ON_WM_CANCELMODE() AFX_WM(WM_CANCELMODE, (void)call; AFX_THIS(target)->OnCancelMode(); return TRUE;)
#define AFX_SCROLL(message, member)                                                                    \
  AFX_WM(message, AFX_THIS(target)->member(LOWORD(call.wParam), static_cast<SHORT>(HIWORD(call.wParam)), \
                                           reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)))); \
         return TRUE;)
#define ON_WM_HSCROLL() AFX_SCROLL(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() AFX_SCROLL(WM_VSCROLL, OnVScroll)
// HBRUSH OnCtlColor(CDC*, CWnd*, UINT kind): the parent's answer for a control.
#define ON_WM_CTLCOLOR()                                                                                 \
  AFX_WM(WM_CTLCOLOR, {                                                                                  \
    call.result = reinterpret_cast<LRESULT>(AFX_THIS(target)->OnCtlColor(                                \
        CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)), \
        call.nID));                                                                                      \
    return TRUE;                                                                                         \
  })
// HBRUSH CtlColor(CDC*, UINT kind): the control's own colours; a null brush
// leaves the choice to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                      \
  AFX_WM(WM_CTLCOLOR + WM_REFLECT_BASE, {                                                             \
    HBRUSH brush = AFX_THIS(target)->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)), call.nID); \
    call.result = reinterpret_cast<LRESULT>(brush);                                                   \
    return brush != nullptr;                                                                          \
  })
