// Edit controls: typed text with a caret and a selection, the limits and
// filters of their styles, and the EM_ messages and EN_ notifications.
#include <algorithm>
#include <string>

#include "Control.h"

namespace hdk::user::controls {
namespace {

constexpr int kMargin = 2;
constexpr size_t kDefaultLimit = 30000;

struct EditState : ControlState {
  std::u16string text;
  size_t anchor = 0;  // the selection runs from the anchor to the caret
  size_t caret = 0;
  size_t limit = kDefaultLimit;
  int scroll = 0;  // pixels of a single line scrolled out on the left
  bool modified = false;
  bool focused = false;
  char16_t passwordChar = u'*';
};

size_t selStart(const EditState& s) { return std::min(s.anchor, s.caret); }
size_t selEnd(const EditState& s) { return std::max(s.anchor, s.caret); }

// What is shown: the text, or the password character in its place.
std::u16string shown(HWND control, const EditState& s) {
  if ((styleOf(control) & ES_PASSWORD) && s.passwordChar) return std::u16string(s.text.size(), s.passwordChar);
  return s.text;
}

int extentOf(HWND control, const EditState& s, size_t length) {
  HDC dc = GetDC(control);
  SelectObject(dc, s.font ? static_cast<HGDIOBJ>(s.font) : GetStockObject(SYSTEM_FONT));
  std::u16string text = shown(control, s);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(std::min(length, text.size())), &extent);
  ReleaseDC(control, dc);
  return extent.cx;
}

int lineHeight(HWND control, const EditState& s) {
  HDC dc = GetDC(control);
  SelectObject(dc, s.font ? static_cast<HGDIOBJ>(s.font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(control, dc);
  return metrics.tmHeight;
}

RECT textArea(HWND control) {
  RECT r;
  GetClientRect(control, &r);
  int inset = (styleOf(control) & WS_BORDER) ? kMargin + 1 : kMargin;
  return RECT{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
}

bool multiline(HWND control) { return styleOf(control) & ES_MULTILINE; }

// Scrolls a single line so the caret stays inside, and moves the caret there.
void placeCaret(HWND control, EditState& s) {
  if (!multiline(control)) {
    RECT area = textArea(control);
    int width = area.right - area.left;
    int x = extentOf(control, s, s.caret);
    if (x - s.scroll > width - 1) s.scroll = x - width + 1;
    if (x < s.scroll) s.scroll = x;
    if (s.focused) SetCaretPos(area.left + x - s.scroll, area.top);
    return;
  }
  if (!s.focused) return;
  // Multi-line: the caret sits after its line's text.
  RECT area = textArea(control);
  size_t lineStart = s.text.rfind(u'\n', s.caret == 0 ? 0 : s.caret - 1);
  lineStart = (lineStart == std::u16string::npos || s.caret == 0) ? 0 : lineStart + 1;
  int line = static_cast<int>(std::count(s.text.begin(), s.text.begin() + static_cast<long>(s.caret), u'\n'));
  HDC dc = GetDC(control);
  SelectObject(dc, s.font ? static_cast<HGDIOBJ>(s.font) : GetStockObject(SYSTEM_FONT));
  SIZE extent{};
  GetTextExtentPoint32W(dc, s.text.c_str() + lineStart, static_cast<int>(s.caret - lineStart), &extent);
  ReleaseDC(control, dc);
  SetCaretPos(area.left + extent.cx, area.top + line * lineHeight(control, s));
}

void changed(HWND control, EditState& s) {
  s.modified = true;
  placeCaret(control, s);
  InvalidateRect(control, nullptr, TRUE);
  notifyParent(control, EN_UPDATE);
  notifyParent(control, EN_CHANGE);
}

// Puts text in place of the selection, within the limit; false when it was cut.
bool replaceSelection(HWND control, EditState& s, std::u16string_view text) {
  size_t start = selStart(s), end = selEnd(s);
  size_t room = s.limit - std::min(s.limit, s.text.size() - (end - start));
  bool cut = text.size() > room;
  std::u16string_view put = text.substr(0, std::min(text.size(), room));
  s.text.replace(start, end - start, put);
  s.caret = s.anchor = start + put.size();
  if (cut) notifyParent(control, EN_MAXTEXT);
  return !cut;
}

char16_t filtered(HWND control, char16_t c) {
  DWORD style = styleOf(control);
  if ((style & ES_UPPERCASE) && c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  return c;
}

void typed(HWND control, EditState& s, char16_t c) {
  DWORD style = styleOf(control);
  if (style & ES_READONLY) return;
  if (c == u'\b') {
    if (selStart(s) == selEnd(s)) {
      if (s.caret == 0) return;
      s.anchor = s.caret - 1;
    }
    replaceSelection(control, s, u"");
    changed(control, s);
    return;
  }
  if (c == u'\r') {
    if (!multiline(control) || !(style & ES_WANTRETURN)) return;
    c = u'\n';
  } else if (c < 0x20) {
    return;
  }
  if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) return;
  c = filtered(control, c);
  std::u16string_view one(&c, 1);
  if (selStart(s) == selEnd(s) && s.text.size() >= s.limit) {
    notifyParent(control, EN_MAXTEXT);
    return;
  }
  replaceSelection(control, s, one);
  changed(control, s);
}

void moveCaret(HWND control, EditState& s, size_t to, bool extend) {
  s.caret = std::min(to, s.text.size());
  if (!extend) s.anchor = s.caret;
  placeCaret(control, s);
  InvalidateRect(control, nullptr, TRUE);
}

// The character boundary nearest a point of a single line.
size_t positionAt(HWND control, const EditState& s, int x) {
  int target = x - textArea(control).left + s.scroll;
  size_t best = 0;
  int bestDistance = std::abs(target);
  for (size_t i = 1; i <= s.text.size(); ++i) {
    int distance = std::abs(extentOf(control, s, i) - target);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void paint(HWND control, EditState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  DWORD style = styleOf(control);
  HBRUSH background = prepareColours(control, dc, s,
                                     (style & ES_READONLY) || !IsWindowEnabled(control) ? WM_CTLCOLORSTATIC
                                                                                         : WM_CTLCOLOREDIT);
  RECT client;
  GetClientRect(control, &client);
  FillRect(dc, &client, background);
  if (style & WS_BORDER) drawFrame(dc, client, GetSysColor(COLOR_WINDOWFRAME));
  if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  RECT area = textArea(control);
  std::u16string text = shown(control, s);
  if (multiline(control)) {
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_WORDBREAK | DT_NOPREFIX);
  } else {
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    int x = area.left - s.scroll;
    size_t start = selStart(s), end = selEnd(s);
    bool showSelection = start != end && (s.focused || (style & ES_NOHIDESEL));
    COLORREF normal = GetTextColor(dc);
    size_t pieces[] = {0, showSelection ? start : text.size(), showSelection ? end : text.size(), text.size()};
    for (int p = 0; p < 3; ++p) {
      size_t from = pieces[p], to = pieces[p + 1];
      if (from >= to) continue;
      SIZE extent{};
      GetTextExtentPoint32W(dc, text.c_str() + from, static_cast<int>(to - from), &extent);
      if (p == 1) {
        RECT band{x, area.top, x + extent.cx, area.top + extent.cy};
        FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        SetTextColor(dc, normal);
      }
      ExtTextOutW(dc, x, area.top, 0, nullptr, text.c_str() + from, static_cast<UINT>(to - from), nullptr);
      x += extent.cx;
    }
  }
  EndPaint(control, &ps);
}

LRESULT handle(HWND control, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT result = 0; fontMessage(control, s, message, wParam, result)) {
    placeCaret(control, s);
    return result;
  }
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (create && create->lpszName) s.text = create->lpszName;
      s.caret = s.anchor = 0;
      return 0;
    }
    case WM_PAINT:
      paint(control, s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT:
      s.text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      if (s.text.size() > s.limit) s.text.resize(s.limit);
      s.caret = s.anchor = 0;
      s.scroll = 0;
      s.modified = false;
      placeCaret(control, s);
      InvalidateRect(control, nullptr, TRUE);
      notifyParent(control, EN_CHANGE);
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (!buffer || wParam == 0) return 0;
      size_t copied = std::min(s.text.size(), static_cast<size_t>(wParam) - 1);
      std::copy_n(s.text.begin(), copied, buffer);
      buffer[copied] = 0;
      return static_cast<LRESULT>(copied);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s.text.size());
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (multiline(control) && (styleOf(control) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_CHAR:
      typed(control, s, static_cast<char16_t>(wParam));
      return 0;
    case WM_KEYDOWN: {
      bool shift = GetKeyState(VK_SHIFT) < 0;
      if (wParam == VK_LEFT) moveCaret(control, s, s.caret == 0 ? 0 : s.caret - 1, shift);
      if (wParam == VK_RIGHT) moveCaret(control, s, s.caret + 1, shift);
      if (wParam == VK_HOME) moveCaret(control, s, 0, shift);
      if (wParam == VK_END) moveCaret(control, s, s.text.size(), shift);
      if (wParam == VK_DELETE && !(styleOf(control) & ES_READONLY)) {
        if (selStart(s) == selEnd(s)) {
          if (s.caret >= s.text.size()) return 0;
          s.anchor = s.caret + 1;
        }
        replaceSelection(control, s, u"");
        changed(control, s);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(control);
      if (!multiline(control)) moveCaret(control, s, positionAt(control, s, GET_X_LPARAM(lParam)), false);
      return 0;
    case WM_SETFOCUS:
      s.focused = true;
      CreateCaret(control, nullptr, 1, lineHeight(control, s));
      placeCaret(control, s);
      ShowCaret(control);
      InvalidateRect(control, nullptr, TRUE);
      notifyParent(control, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s.focused = false;
      DestroyCaret();
      InvalidateRect(control, nullptr, TRUE);
      notifyParent(control, EN_KILLFOCUS);
      return 0;
    case EM_GETSEL:
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(selStart(s));
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(selEnd(s));
      return MAKELONG(std::min<size_t>(selStart(s), 0xFFFF), std::min<size_t>(selEnd(s), 0xFFFF));
    case EM_SETSEL: {
      // A start of -1 takes the selection away; an end of -1 (or past the
      // text) is the end of the text.
      auto start = static_cast<INT_PTR>(static_cast<int>(wParam));
      auto end = static_cast<INT_PTR>(static_cast<int>(lParam));
      size_t size = s.text.size();
      if (start < 0) {
        s.anchor = s.caret;
      } else {
        s.anchor = std::min(static_cast<size_t>(start), size);
        s.caret = end < 0 ? size : std::min(static_cast<size_t>(end), size);
      }
      placeCaret(control, s);
      InvalidateRect(control, nullptr, TRUE);
      return 0;
    }
    case EM_REPLACESEL:
      replaceSelection(control, s, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
      changed(control, s);
      return 0;
    case EM_SCROLLCARET:
      placeCaret(control, s);
      InvalidateRect(control, nullptr, TRUE);
      return TRUE;
    case EM_LIMITTEXT:
      s.limit = wParam == 0 ? 0x7FFFFFFE : static_cast<size_t>(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s.limit);
    case EM_GETMODIFY:
      return s.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      s.modified = wParam != 0;
      return 0;
    case EM_SETREADONLY: {
      DWORD style = styleOf(control);
      SetWindowLongW(control, GWL_STYLE, static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
      InvalidateRect(control, nullptr, TRUE);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      s.passwordChar = static_cast<char16_t>(wParam);
      InvalidateRect(control, nullptr, TRUE);
      return 0;
    case EM_GETLINECOUNT:
      return multiline(control) ? 1 + static_cast<LRESULT>(std::count(s.text.begin(), s.text.end(), u'\n')) : 1;
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace

LRESULT editProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return withState<EditState>(control, message, wParam, lParam, handle);
}

}  // namespace hdk::user::controls
