/*
 * Paints a push button and follows the pen on it from touch to release. OnLButtonDown() captures
 * the pen, OnMouseMove() keeps m_pressed in step with whether the pen is inside, and OnLButtonUp()
 * calls Act() only if the key is still pressed. Act() then sends a command to the parent or a
 * character to the focused window. The shared font must exist before SetText() measures or
 * OnPaint() draws; PreSubclassWindow() sees to that.
 */
#include "ImageButton.h"

#include "afx/Gdi.h"
#include "afx/ModuleState.h"
#include "win32/gdi.h"
#include "win32/images.h"
#include "win32/input.h"
#include "win32/paint.h"
#include "win32/strings.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kCorner = 10;
constexpr int kTextMargin = 10;

// One font for every key of the program, made from the first key's font and
// kept until the program ends.
HFONT sharedFont = nullptr;

void makeSharedFont(HWND button) {
  if (sharedFont) return;
  LOGFONTW font{};
  HFONT current = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
  if (!current) current = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  GetObjectW(current, sizeof(font), &font);
  // A negative height asks for characters 20 units high, without the internal leading.
  font.lfHeight = -20;
  font.lfQuality = CLEARTYPE_QUALITY;
  sharedFont = CreateFontIndirectW(&font);
}

}  // namespace

BEGIN_MESSAGE_MAP(CImageButton, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CImageButton::CImageButton(WORD keyCode) : m_keyCode(keyCode) {}

CImageButton::CImageButton(UINT icon, UINT pressedIcon, WORD keyCode)
    : m_icon(icon), m_pressedIcon(pressedIcon), m_keyCode(keyCode) {}

CImageButton::~CImageButton() = default;

void CImageButton::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  makeSharedFont(m_hWnd);
  // The key's font is the one its caption is drawn in, so that what lays the
  // keys out by their captions' widths measures what is drawn.
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(sharedFont), FALSE);
}

// Grows the button by what the text lacks. With a client width of 80, room is 80 - 10 = 70; a text
// 95 wide gives grow = 25, so mode 1 moves the right edge 25 to the right and mode 2 the left edge
// 25 to the left. A shorter text does not shrink it again.
void CImageButton::SetText(LPCWSTR text) {
  SetWindowText(text);
  if (m_autoSize == 1 || m_autoSize == 2) {
    RECT client;
    GetClientRect(&client);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, sharedFont);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &extent);
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    const int room = client.right - kTextMargin;
    if (extent.cx > room) {
      const int grow = extent.cx - room;
      RECT frame;
      GetWindowRect(&frame);
      // MoveWindow() places a child in its parent's client coordinates, while GetWindowRect()
      // gives screen ones.
      GetParent()->ScreenToClient(&frame);
      if (m_autoSize == 1) {
        frame.right += grow;
      } else {
        frame.left -= grow;
      }
      MoveWindow(&frame, FALSE);
    }
  }
  Invalidate();
}

// Reports the background as erased; OnPaint() fills the whole client area itself, so erasing first
// would only flicker.
BOOL CImageButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CImageButton::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  RECT client;
  GetClientRect(&client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  const COLORREF face = GetSysColor(m_pressed ? COLOR_BTNTEXT : COLOR_BTNFACE);
  HBRUSH brush = CreateSolidBrush(face);
  HPEN pen = CreatePen(PS_SOLID, 1, face);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  RoundRect(dc, client.left, client.top, client.right, client.bottom, kCorner, kCorner);
  // GDI does not delete a pen or brush that is still selected, so the old ones go back first.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  HICON icon = nullptr;
  if (m_icon) {
    const UINT id = m_pressed && m_pressedIcon ? m_pressedIcon : m_icon;
    icon = static_cast<HICON>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, kIconSize,
                                         kIconSize, 0));
  }
  if (icon) {
    DrawIconEx(dc, (client.right - kIconSize) / 2, (client.bottom - kIconSize) / 2, icon, kIconSize, kIconSize, 0,
               nullptr, DI_NORMAL);
    DestroyIcon(icon);
  } else {
    // A key whose icon is missing shows its caption instead.
    CString caption;
    GetWindowText(caption);
    HGDIOBJ oldFont = SelectObject(dc, sharedFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(m_pressed ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    DrawTextW(dc, caption, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
  }
  EndPaint(m_hWnd, &ps);
}

void CImageButton::OnLButtonDown(UINT, CPoint) {
  m_tracking = true;
  m_pressed = true;
  Invalidate();
  ::SetCapture(m_hWnd);
}

// The second of two quick taps arrives as a double click; without this a digit typed twice fast
// would be entered once.
void CImageButton::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CImageButton::OnMouseMove(UINT, CPoint point) {
  if (!m_tracking) return;
  RECT client;
  GetClientRect(&client);
  const bool inside = PtInRect(&client, point) != FALSE;
  if (inside == m_pressed) return;
  m_pressed = inside;
  Invalidate();
}

void CImageButton::OnLButtonUp(UINT, CPoint) {
  if (!m_tracking) return;
  m_tracking = false;
  ReleaseCapture();
  // The pen was lifted outside the key, which cancels the press.
  if (!m_pressed) return;
  m_pressed = false;
  Invalidate();
  // Comes last because the command may destroy the window this key belongs to.
  Act();
}

void CImageButton::Act() {
  if (m_keyCode == 0) {
    HWND parent = ::GetParent(m_hWnd);
    if (parent) ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                               reinterpret_cast<LPARAM>(m_hWnd));
    return;
  }
  WCHAR character = static_cast<WCHAR>(m_keyCode);
  if (m_keyCode == 1) {
    CString caption;
    GetWindowText(caption);
    if (caption.IsEmpty()) return;
    character = caption[0];
  }
  // A tap does not move the focus to the key, so the edit field still has it and receives the
  // character.
  if (HWND focus = ::GetFocus()) ::SendMessageW(focus, WM_CHAR, character, 0);
}
