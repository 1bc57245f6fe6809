// Toolbars and the command bar.
#include "afx/CToolBar.h"

#include <vector>

#include "hdk/ToolbarResource.h"

// Wraps the toolbar control and the command bar as window objects. CreateEx must come first,
// because the button methods send messages to the window it makes. Buttons are named by position,
// and their style and state travel in one UINT, packed by the getters and unpacked by the setters.
// The bar's CBRS bits stay in m_dwStyle, where barHeight and OnSizeParent read them when the
// parent hands round its free rectangle.
IMPLEMENT_DYNAMIC(CToolBar, CWnd)
IMPLEMENT_DYNAMIC(CCommandBar, CToolBar)

BEGIN_MESSAGE_MAP(CToolBar, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

BOOL CToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, UINT id) {
  // The CBRS bits guide this class's own layout and are stripped from the style the window gets.
  m_dwStyle = style & CBRS_ALL;
  // The bar lays itself out with its parent's bars, not by the control's own rule.
  DWORD windowStyle = (style & ~CBRS_ALL) | controlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
  if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEW, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id)) return FALSE;
  // The control needs the size of TBBUTTON before buttons are added.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  std::vector<TBBUTTON> buttons;
  // Counts real buttons only, since a separator uses no picture: ids {100, 0, 101} give images 0,
  // none and 1.
  int image = 0;
  for (int i = 0; i < count; ++i) {
    TBBUTTON button{};
    button.idCommand = static_cast<int>(ids[i]);
    if (ids[i] == 0) {
      button.fsStyle = TBSTYLE_SEP;
    } else {
      button.iBitmap = image++;
      button.fsState = TBSTATE_ENABLED;
      button.fsStyle = TBSTYLE_BUTTON;
    }
    buttons.push_back(button);
  }
  return static_cast<BOOL>(
      SendMessage(TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data())));
}

BOOL CToolBar::LoadToolBar(UINT id) {
  return hdk::loadToolbarResource(m_hWnd, AfxGetResourceHandle(), MAKEINTRESOURCEW(id)) ? TRUE : FALSE;
}

UINT CToolBar::GetItemID(int index) const {
  TBBUTTON button{};
  if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button))) return 0;
  return button.fsStyle & TBSTYLE_SEP ? 0 : static_cast<UINT>(button.idCommand);
}

UINT CToolBar::GetButtonStyle(int index) const {
  TBBUTTON button{};
  if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button))) return 0;
  // Style in the low word, state in the high word, as the setters unpack them: an enabled plain
  // button gives 0x00040000.
  return MAKELONG(button.fsStyle, button.fsState);
}

void CToolBar::SetButtonStyle(int index, UINT style) {
  TBBUTTON button{};
  if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button))) return;
  TBBUTTONINFOW info{};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_STYLE | TBIF_STATE;
  info.fsStyle = LOBYTE(LOWORD(style));
  info.fsState = LOBYTE(HIWORD(style));
  // TB_SETBUTTONINFOW finds the button by command id, so the position had to be turned into one
  // first.
  SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(button.idCommand), reinterpret_cast<LPARAM>(&info));
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
  TBBUTTON button{};
  SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
  id = static_cast<UINT>(button.idCommand);
  style = MAKELONG(button.fsStyle, button.fsState);
  image = button.iBitmap;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
  TBBUTTON button{};
  if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button))) return;
  TBBUTTONINFOW info{};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_COMMAND | TBIF_STYLE | TBIF_STATE | TBIF_IMAGE;
  info.idCommand = static_cast<int>(id);
  info.fsStyle = LOBYTE(LOWORD(style));
  info.fsState = LOBYTE(HIWORD(style));
  info.iImage = image;
  // Addressed by the old command id, because the new one takes effect through this very call.
  SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(button.idCommand), reinterpret_cast<LPARAM>(&info));
}

int CToolBar::barHeight() const {
  int buttons = HIWORD(static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE)));
  int borders = ((m_dwStyle & CBRS_BORDER_TOP) ? 1 : 0) + ((m_dwStyle & CBRS_BORDER_BOTTOM) ? 1 : 0);
  return buttons + borders;
}

LRESULT CToolBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  if (!IsWindowVisible() || !(m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))) return 0;
  int height = barHeight();
  CRect place(layout->rect);
  if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
    place.top = place.bottom - height;
    layout->rect.bottom = place.top;
  } else {
    place.bottom = place.top + height;
    // The strip is cut from the shared rectangle, so the next bar sees only what is left: a 26
    // pixel bar in 0 to 240 leaves 26 to 240.
    layout->rect.top = place.bottom;
  }
  // Without bMove the pass only measures: the rectangle shrinks but the window stays.
  if (layout->bMove) MoveWindow(&place, TRUE);
  return 0;
}

BOOL CCommandBar::CreateEx(CWnd* parent, DWORD style) {
  m_dwStyle = style & CBRS_ALL;
  // CommandBar_Create makes the window itself, so the hook is what ties it to this object.
  AfxHookWindowCreate(this);
  HWND bar = CommandBar_Create(AfxGetInstanceHandle(), parent ? parent->m_hWnd : nullptr, AFX_IDW_TOOLBAR);
  if (!AfxUnhookWindowCreate()) PostNcDestroy();
  return bar ? TRUE : FALSE;
}

BOOL CCommandBar::InsertMenuBar(UINT id, int button) {
  return CommandBar_InsertMenubar(m_hWnd, AfxGetResourceHandle(), static_cast<WORD>(id), button);
}

BOOL CCommandBar::AddAdornments(DWORD flags) { return CommandBar_AddAdornments(m_hWnd, flags, 0); }

BOOL CCommandBar::LoadToolBar(UINT id) { return CToolBar::LoadToolBar(id); }

CMenu* CCommandBar::GetMenu(int button) const { return CMenu::FromHandle(CommandBar_GetMenu(m_hWnd, button)); }

BOOL CCommandBar::Show(BOOL show) { return CommandBar_Show(m_hWnd, show); }

// Leaves the rectangle untouched, so the bar claims no strip of it.
LRESULT CCommandBar::OnSizeParent(WPARAM, LPARAM) { return 0; }
