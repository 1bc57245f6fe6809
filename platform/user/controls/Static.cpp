// Static text: drawn aligned in its rectangle, wrapped at words.
#include "Control.h"

namespace hdk::user::controls {
namespace {

struct StaticState : ControlState {};

void paint(HWND control, const StaticState& state) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  HBRUSH background = prepareColours(control, dc, state, WM_CTLCOLORSTATIC);
  RECT client;
  GetClientRect(control, &client);
  FillRect(dc, &client, background);
  DWORD style = styleOf(control);
  UINT format = DT_WORDBREAK | DT_EXPANDTABS;
  // The low two bits are one number, not separate flags, so they are compared whole; other values
  // keep the left alignment.
  if ((style & 0x3u) == SS_CENTER) format |= DT_CENTER;
  if ((style & 0x3u) == SS_RIGHT) format |= DT_RIGHT;
  // DrawTextW centres vertically just for single-line text, so word wrapping has to go.
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // Set after prepareColours so that grey wins over a text colour chosen there.
  if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  int length = GetWindowTextLengthW(control);
  // One unit more than the text, for the closing zero GetWindowTextW writes.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  GetWindowTextW(control, text.data(), length + 1);
  DrawTextW(dc, text.c_str(), length, &client, format);
  EndPaint(control, &ps);
}

LRESULT handle(HWND control, StaticState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  // Font messages are answered first; a true return means `result` is already the answer.
  if (LRESULT result = 0; fontMessage(control, state, message, wParam, result)) return result;
  switch (message) {
    case WM_PAINT:
      paint(control, state);
      return 0;
    // paint fills the whole client area itself, so nothing is erased beforehand.
    case WM_ERASEBKGND:
      return 1;
    case WM_ENABLE:
      // The text turns grey or black again.
      InvalidateRect(control, nullptr, TRUE);
      return 0;
    case WM_SETTEXT: {
      // The default procedure stores the new text first, so the repaint asked for next reads it.
      LRESULT done = DefWindowProcW(control, message, wParam, lParam);
      InvalidateRect(control, nullptr, TRUE);
      return done;
    }
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_LBUTTONDOWN:
      // Without SS_NOTIFY the tap is swallowed and the parent hears nothing.
      if (styleOf(control) & SS_NOTIFY) notifyParent(control, STN_CLICKED);
      return 0;
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace

LRESULT staticProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return withState<StaticState>(control, message, wParam, lParam, handle);
}

}  // namespace hdk::user::controls
