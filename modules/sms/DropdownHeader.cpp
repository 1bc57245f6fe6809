#include "DropdownHeader.h"

#include "afx/Gdi.h"
#include "win32/gdi.h"

namespace {

constexpr int kArrowSpace = 17;
constexpr int kStaticBackground = 25;  // system colour of static controls' background

// Begins painting the window: its client area filled with the colour, its
// text drawn in the font inside the client area less the insets, left and
// top aligned. The extent of the text; the caller ends the paint.
CSize PaintTextOn(CWnd* window, CDC* dc, COLORREF colour, CFont* font, int insetX, int insetY) {
  CRect client;
  window->GetClientRect(&client);
  dc->FillSolidRect(&client, colour);
  CString text;
  window->GetWindowText(text);
  CGdiObject* previous = font ? dc->SelectObject(font) : nullptr;
  CRect inner = client;
  inner.DeflateRect(insetX, insetY);
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText(text, &inner, DT_LEFT | DT_TOP);
  const CSize extent = dc->GetTextExtent(text);
  if (previous) dc->SelectObject(previous);
  return extent;
}

}  // namespace

void CDropdownHeader::PreSubclassWindow() {
  CBoldFontLabel::PreSubclassWindow();
  FitWidth();
}

void CDropdownHeader::FitWidth() {
  CString text;
  GetWindowText(text);
  CClientDC dc(this);
  CFont* font = GetFont();
  CGdiObject* previous = font ? dc.SelectObject(font) : nullptr;
  const int width = dc.GetTextExtent(text).cx + kArrowSpace;
  if (previous) dc.SelectObject(previous);
  CRect place;
  GetWindowRect(&place);
  GetParent()->ScreenToClient(&place);
  if (GetStyle() & SS_RIGHT) {
    place.left = place.right - width;
  } else {
    place.right = place.left + width;
  }
  MoveWindow(&place, TRUE);
}

void CDropdownHeader::DrawFrame(bool pressed) {
  CClientDC dc(this);
  CRect client;
  GetClientRect(&client);
  const COLORREF colour = GetSysColor(pressed ? COLOR_WINDOWFRAME : kStaticBackground);
  dc.FillSolidRect(client.left, client.top, client.Width(), 1, colour);
  dc.FillSolidRect(client.left, client.bottom - 1, client.Width(), 1, colour);
  dc.FillSolidRect(client.left, client.top, 1, client.Height(), colour);
  dc.FillSolidRect(client.right - 1, client.top, 1, client.Height(), colour);
}

void CDropdownHeader::Paint() {
  PAINTSTRUCT paint;
  CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &paint));
  const CSize extent = PaintTextOn(this, dc, GetSysColor(kStaticBackground), GetFont(), 2, 2);
  for (int row = 0; row < 4; ++row) {
    const int y = extent.cy - 5 + row;
    for (int x = extent.cx + 7 + row; x < extent.cx + 14 - row; ++x) dc->SetPixel(x, y, dc->GetTextColor());
  }
  ::EndPaint(m_hWnd, &paint);
}

LRESULT CDropdownHeader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      SetCapture();
      DrawFrame(true);
      m_pressState = 2;
      return 0;
    case WM_MOUSEMOVE: {
      if (m_pressState != 0) {
        CRect client;
        GetClientRect(&client);
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const bool inside = client.PtInRect(at);
        if (inside && m_pressState == 1) {
          DrawFrame(true);
          m_pressState = 2;
        } else if (!inside && m_pressState == 2) {
          DrawFrame(false);
          m_pressState = 1;
        }
      }
      break;
    }
    case WM_LBUTTONUP: {
      DrawFrame(false);
      ::ReleaseCapture();
      const bool clicked = m_pressState == 2;
      m_pressState = 0;
      if (clicked) {
        GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(m_hWnd));
      }
      return 0;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SETTEXT: {
      const LRESULT result = CBoldFontLabel::WindowProc(message, wParam, lParam);
      FitWidth();
      Invalidate();
      return result;
    }
    default:
      break;
  }
  return CBoldFontLabel::WindowProc(message, wParam, lParam);
}

CFont* CBoldTitleLabel::s_font = nullptr;
int CBoldTitleLabel::s_instances = 0;

CBoldTitleLabel::CBoldTitleLabel() {
  if (s_instances++ > 0) return;
  LOGFONTW description{};
  ::GetObjectW(::GetStockObject(SYSTEM_FONT), sizeof(description), &description);
  description.lfHeight = -11;
  description.lfWeight = FW_BOLD;
  s_font = new CFont;
  if (!s_font->CreateFontIndirect(&description)) {
    delete s_font;
    s_font = nullptr;
  }
}

CBoldTitleLabel::~CBoldTitleLabel() {
  if (--s_instances > 0) return;
  delete s_font;
  s_font = nullptr;
}

void CBoldTitleLabel::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  if (s_font) SetFont(s_font, TRUE);
}

void CBoldTitleLabel::Paint() {
  PAINTSTRUCT paint;
  CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &paint));
  PaintTextOn(this, dc, GetSysColor(COLOR_BTNFACE), s_font, 9, 3);
  CRect client;
  GetClientRect(&client);
  dc->MoveTo(0, client.Height() - 1);
  dc->LineTo(client.Width(), client.Height() - 1);
  ::EndPaint(m_hWnd, &paint);
}

LRESULT CBoldTitleLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    Paint();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
