// Window objects: a C++ object attached to a window handle. Windows made by
// Create/CreateEx, or taken over by SubclassWindow, are dispatched through
// the object's message map under the state of the module that made them;
// other handles get a temporary object from FromHandle that lives until the
// next idle time.
#pragma once

#include <functional>

#include "afx/CCmdTarget.h"
#include "afx/CString.h"
#include "afx/Geometry.h"
#include "afx/ModuleState.h"
#include "win32/dialogs.h"
#include "win32/input.h"
#include "win32/notify.h"

using LPCREATESTRUCT = CREATESTRUCTW*;

class CDC;
class CFont;
class CDataExchange;
class CScrollBar;
class CWnd;

// Window flags (m_nFlags).
#define WF_MODALLOOP 0x0008u
#define WF_CONTINUEMODAL 0x0010u

// RunModalLoop flags.
#define MLF_NOIDLEMSG 0x0001u
#define MLF_NOKICKIDLE 0x0002u
#define MLF_SHOWONIDLE 0x0004u
#define WM_ENTERIDLE 0x0121
#define MSGF_DIALOGBOX 0

// RepositionBars: how the space left over is given.
#define reposDefault 0
#define reposQuery 1
#define reposExtra 2
// Control bar ids of the class library: the toolbar or command bar.
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_PANE_FIRST 0xE900

// What WM_SIZEPARENT carries to each control bar: the space still free,
// which the bar takes its part of; in a query (bMove false) the bar only
// takes the space and stays where it is.
struct AFX_SIZEPARENTPARAMS {
  BOOL bMove;
  RECT rect;
  SIZE sizeTotal;
  BOOL bStretch;
};

// The window-creation hook: the next window the calling thread creates is
// attached to `window` (and dispatched through its map) from its very first
// message. Unhook gives whether a window took it.
void AfxHookWindowCreate(CWnd* window);
BOOL AfxUnhookWindowCreate();

// A class name registered for the class library's own windows.
LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Lets a borrowed object go at the calling thread's next idle time
// (AfxDeleteTempMap): `release` gives back the handle and deletes it.
void AfxAddTemporaryObject(std::function<void()> release);

// What the class library keeps per thread that its users may set: the style
// and extended style a property sheet is made with (read by the sheet's
// callback before the sheet is made).
struct AFX_THREAD_STATE {
  DWORD m_dwPropStyle = 0;
  DWORD m_dwPropExStyle = 0;
};
AFX_THREAD_STATE* AfxGetThreadState();

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd();
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }
  bool operator==(const CWnd& other) const { return m_hWnd == other.m_hWnd; }

  // The object of a handle: the permanent one, else a temporary one made now.
  static CWnd* FromHandle(HWND window);
  static CWnd* FromHandlePermanent(HWND window);
  // The same with the object's class: the permanent object when it is a T,
  // else a temporary T that only borrows the handle. Use these rather than
  // casting what FromHandle or GetDlgItem give to a control class.
  template <class T>
  static T* FromHandleAs(HWND window) {
    if (!window) return nullptr;
    if (T* found = dynamic_cast<T*>(FromHandlePermanent(window))) return found;
    auto* object = new T;
    object->m_hWnd = window;
    AfxAddTemporaryObject([object] {
      object->m_hWnd = nullptr;
      delete object;
    });
    return object;
  }
  template <class T>
  T* GetDlgItemAs(int id) const {
    return FromHandleAs<T>(::GetDlgItem(m_hWnd, id));
  }
  BOOL Attach(HWND window);
  HWND Detach();

  virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      void* context = nullptr);
  virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                        int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCTW& create);

  // Takes over a window made elsewhere: its messages reach this object's
  // map first, then the window's own procedure.
  BOOL SubclassWindow(HWND window);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  // Messages.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The message being handled, passed on to the window's own procedure.
  LRESULT Default();
  virtual BOOL PreTranslateMessage(MSG* message);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Offers the message being handled to the child it came from.
  static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
  // Gives each window from the message's target up to `stop` (parents, then
  // owners) its PreTranslateMessage.
  static BOOL WalkPreTranslateTree(HWND stop, MSG* message);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // Data exchange between the controls and the members (DoDataExchange).
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* exchange);

  // Modal loops: runs until EndModalLoop (or the continue-modal flag goes);
  // gives m_nModalResult.
  int RunModalLoop(DWORD flags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int result);

  // Control bars (ids first..last) take their space from the client area
  // (WM_SIZEPARENT); the window `leftOver` gets the rest.
  void RepositionBars(UINT first, UINT last, UINT leftOver, UINT flags = reposDefault, LPRECT param = nullptr,
                      LPCRECT clientRect = nullptr, BOOL stretch = TRUE);

  // Windows.
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  void SetWindowText(LPCWSTR text);
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void UpdateWindow();
  // Centres on the owner (or `alternate`), or the screen without one.
  void CenterWindow(CWnd* alternate = nullptr);
  // The nearest ancestor that is not a child window (itself when it is one).
  CWnd* GetTopLevelParent() const;
  CWnd* GetParent() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  static CWnd* GetActiveWindow();
  static CWnd* GetForegroundWindow();
  BOOL SetForegroundWindow();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC callback = nullptr);
  BOOL KillTimer(UINT_PTR id);
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  CWnd* GetDlgItem(int id) const;
  void SetDlgItemText(int id, LPCWSTR text);
  int GetDlgItemText(int id, CString& text) const;
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  BOOL IsChild(const CWnd* window) const;
  int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK);
  CDC* GetDC();
  int ReleaseDC(CDC* dc);

  int m_nModalResult = 0;
  UINT m_nFlags = 0;
  // The procedure the window had before this object took it over.
  WNDPROC m_pfnSuper = nullptr;
  // The module whose state the window is dispatched under.
  AFX_MODULE_STATE* m_pModuleState = nullptr;

 protected:
  // Runs after the window's last message; objects on the heap that own
  // themselves delete themselves here.
  virtual void PostNcDestroy();
  // Before the object takes over a window (subclassing and creation).
  virtual void PreSubclassWindow();
  // A modal loop with nothing to handle offers its window to the process's
  // responder of modal dialogs (tests); true when one took its turn, so
  // that the loop does not wait for input nobody gives.
  virtual BOOL OfferModalTurn();

  int OnCreate(LPCREATESTRUCT create);
  void OnDestroy();
  void OnNcDestroy();
  void OnClose();
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnTimer(UINT_PTR id);
  void OnSize(UINT type, int cx, int cy);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnSettingChange(UINT flags, LPCWSTR section);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnShowWindow(BOOL show, UINT status);
  void OnWindowPosChanged(WINDOWPOS* position);
  void OnCancelMode();
  void OnHScroll(UINT code, int position, CScrollBar* bar);
  void OnVScroll(UINT code, int position, CScrollBar* bar);
  // Offers the colours to the control first (ON_WM_CTLCOLOR_REFLECT), then
  // the window's own procedure.
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

  DECLARE_MESSAGE_MAP()

 private:
  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend void afxAttachCreated(CWnd* object, HWND window);
  void attachPermanent(HWND window);
};

// The kinds OnCtlColor is given.
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6
