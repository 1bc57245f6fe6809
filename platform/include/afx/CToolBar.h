// Control bars: the toolbar, which takes its row of the window's client area
// when the window lays out its bars (RepositionBars), and the command bar,
// the window's menu bar in the shell's bar at the bottom of the screen.
#pragma once

#include "afx/CMenu.h"
#include "afx/CWnd.h"
#include "win32/commandbar.h"

// Bar styles (kept apart from the window's style).
#define CBRS_BORDER_LEFT 0x0100u
#define CBRS_BORDER_TOP 0x0200u
#define CBRS_BORDER_RIGHT 0x0400u
#define CBRS_BORDER_BOTTOM 0x0800u
#define CBRS_ALIGN_TOP 0x2000u
#define CBRS_ALIGN_BOTTOM 0x8000u
#define CBRS_TOOLTIPS 0x0010u
#define CBRS_FLYBY 0x0020u
#define CBRS_SIZE_DYNAMIC 0x0040u
#define CBRS_SIZE_FIXED 0x0004u
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_ALL 0xFFFFu

class CToolBar : public CWnd {
  DECLARE_DYNAMIC(CToolBar)

 public:
  // `style` holds window styles and bar styles (CBRS_*); `controlStyle` the
  // toolbar's own (TBSTYLE_*).
  BOOL CreateEx(CWnd* parent, DWORD controlStyle = TBSTYLE_FLAT,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, UINT id = AFX_IDW_TOOLBAR);
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, UINT id = AFX_IDW_TOOLBAR) {
    return CreateEx(parent, 0, style, id);
  }
  // The toolbar resource of the current resource module and the bitmap of
  // the same id; false for a missing or malformed one.
  virtual BOOL LoadToolBar(UINT id);
  // Buttons with these commands (0: a separator), pictures in order.
  BOOL SetButtons(const UINT* ids, int count);
  int GetCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id)); }
  void GetItemRect(int index, LPRECT rect) const {
    SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
  }
  // Style and state of the button at an index (TBSTYLE_*, TBSTATE_*).
  UINT GetButtonStyle(int index) const;
  void SetButtonStyle(int index, UINT style);
  void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
  void SetButtonInfo(int index, UINT id, UINT style, int image);
  BOOL InsertButton(int index, const TBBUTTON& button) {
    return static_cast<BOOL>(SendMessage(TB_INSERTBUTTONW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)));
  }
  void SetBarStyle(DWORD style) { m_dwStyle = style & CBRS_ALL; }
  DWORD GetBarStyle() const { return m_dwStyle; }

 protected:
  // WM_SIZEPARENT: the bar takes its row at the top or the bottom.
  virtual LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  int barHeight() const;
  DWORD m_dwStyle = 0;
  DECLARE_MESSAGE_MAP()
};

class CCommandBar : public CToolBar {
  DECLARE_DYNAMIC(CCommandBar)

 public:
  // The parent's menu bar (id 0xE800).
  BOOL CreateEx(CWnd* parent, DWORD style = 0);
  // Menu `id` of the current resource module as the menu bar, before
  // button `button`; id 0 removes the menu bar.
  BOOL InsertMenuBar(UINT id, int button = 0);
  BOOL AddAdornments(DWORD flags = 0);
  BOOL LoadToolBar(UINT id) override;
  // The menu of the menu bar's buttons (borrowed), or null.
  CMenu* GetMenu(int button = 0) const;
  BOOL Show(BOOL show);
  int GetHeight() const { return CommandBar_Height(m_hWnd); }

 protected:
  // Lies in the shell's bar: takes nothing from the window's client area.
  LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam) override;
};
