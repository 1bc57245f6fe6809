// Edit controls: typed text with a caret and a selection, the limits and
// filters of their styles, and the EM_ messages and EN_ notifications. A
// multi-line edit wraps its text at words (unless it scrolls sideways), ends
// lines at "\r\n", and scrolls by lines.
#include <algorithm>
#include <string>

#include "Control.h"
#include "EditLayout.h"
#include "hdk/Clipboard.h"
#include "hdk/GdiAccess.h"
#include "win32/commctrl.h"
#include "../commctrl/ScrollBarDrawing.h"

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
  size_t firstLine = 0;  // the first line shown (multi-line)
  bool canUndo = false;
  std::u16string undoText;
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

bool wraps(HWND control) {
  DWORD style = styleOf(control);
  return multiline(control) && !(style & ES_AUTOHSCROLL) && !(style & WS_HSCROLL);
}

// The text area of a multi-line edit, left of its scroll bar.
RECT linesArea(HWND control) {
  RECT area = textArea(control);
  if (multiline(control) && (styleOf(control) & WS_VSCROLL)) area.right -= GetSystemMetrics(SM_CXVSCROLL);
  area.right = std::max(area.right, area.left);
  return area;
}

std::vector<EditLine> linesOf(HWND control, const EditState& s) {
  if (!multiline(control)) return {EditLine{0, s.text.size()}};
  std::u16string text = shown(control, s);
  HDC dc = GetDC(control);
  SelectObject(dc, s.font ? static_cast<HGDIOBJ>(s.font) : GetStockObject(SYSTEM_FONT));
  auto measure = [dc](std::u16string_view piece) {
    std::vector<int> extents(piece.size());
    SIZE size{};
    int fit = 0;
    GetTextExtentExPointW(dc, piece.data(), static_cast<int>(piece.size()), 0x7FFFFFFF, &fit, extents.data(), &size);
    return extents;
  };
  RECT area = linesArea(control);
  std::vector<EditLine> lines = layoutEditLines(text, wraps(control) ? area.right - area.left : 0, measure);
  ReleaseDC(control, dc);
  return lines;
}

int visibleLines(HWND control, const EditState& s) {
  RECT area = linesArea(control);
  return std::max(1, static_cast<int>(area.bottom - area.top) / std::max(1, lineHeight(control, s)));
}

// Where the character at `index` starts, in client coordinates.
POINT pointOf(HWND control, const EditState& s, const std::vector<EditLine>& lines, size_t index) {
  RECT area = linesArea(control);
  size_t line = lineOfIndex(lines, index);
  size_t from = lines[line].start;
  HDC dc = GetDC(control);
  SelectObject(dc, s.font ? static_cast<HGDIOBJ>(s.font) : GetStockObject(SYSTEM_FONT));
  std::u16string text = shown(control, s);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str() + from, static_cast<int>(std::min(index, text.size()) - from), &extent);
  ReleaseDC(control, dc);
  int y = area.top + (static_cast<int>(line) - static_cast<int>(s.firstLine)) * lineHeight(control, s);
  return POINT{area.left + extent.cx, y};
}

// Tells the vertical scroll bar (when the control has one) the lines and the first shown.
void updateScrollBar(HWND control, const EditState& s, size_t lineCount) {
  if (!multiline(control) || !(styleOf(control) & WS_VSCROLL)) return;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                  static_cast<int>(lineCount) - 1, static_cast<UINT>(visibleLines(control, s)),
                  static_cast<int>(s.firstLine), 0};
  SetScrollInfo(control, SB_VERT, &info, FALSE);
}

void scrollToLine(HWND control, EditState& s, size_t lineCount, long first) {
  long last = std::max(0L, static_cast<long>(lineCount) - visibleLines(control, s));
  s.firstLine = static_cast<size_t>(std::clamp(first, 0L, last));
  updateScrollBar(control, s, lineCount);
}

// Moves the caret to its place; `follow` scrolls the text so it shows (a
// single line always follows its caret).
void placeCaret(HWND control, EditState& s, bool follow = false) {
  if (!multiline(control)) {
    RECT area = textArea(control);
    int width = area.right - area.left;
    int x = extentOf(control, s, s.caret);
    if (x - s.scroll > width - 1) s.scroll = x - width + 1;
    if (x < s.scroll) s.scroll = x;
    if (s.focused) SetCaretPos(area.left + x - s.scroll, area.top);
    return;
  }
  std::vector<EditLine> lines = linesOf(control, s);
  s.firstLine = std::min(s.firstLine, lines.size() - 1);
  if (follow) {
    size_t line = lineOfIndex(lines, s.caret);
    auto page = static_cast<size_t>(visibleLines(control, s));
    if (line < s.firstLine) s.firstLine = line;
    if (line >= s.firstLine + page) s.firstLine = line - page + 1;
  }
  updateScrollBar(control, s, lines.size());
  if (!s.focused) return;
  POINT p = pointOf(control, s, lines, s.caret);
  SetCaretPos(p.x, p.y);
}

void rememberForUndo(EditState& s) {
  s.undoText = s.text;
  s.canUndo = true;
}

void changed(HWND control, EditState& s) {
  s.modified = true;
  placeCaret(control, s, !multiline(control) || (styleOf(control) & ES_AUTOVSCROLL));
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
      // A line break goes as one.
      if (s.anchor > 0 && s.text[s.anchor] == u'\n' && s.text[s.anchor - 1] == u'\r') --s.anchor;
    }
    rememberForUndo(s);
    replaceSelection(control, s, u"");
    changed(control, s);
    return;
  }
  if (c == u'\r') {
    // A dialog keeps Enter for its default button unless ES_WANTRETURN.
    if (!multiline(control)) return;
    rememberForUndo(s);
    replaceSelection(control, s, u"\r\n");
    changed(control, s);
    return;
  }
  if (c < 0x20) return;
  if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) return;
  c = filtered(control, c);
  std::u16string_view one(&c, 1);
  if (selStart(s) == selEnd(s) && s.text.size() >= s.limit) {
    notifyParent(control, EN_MAXTEXT);
    return;
  }
  rememberForUndo(s);
  replaceSelection(control, s, one);
  changed(control, s);
}

void moveCaret(HWND control, EditState& s, size_t to, bool extend) {
  s.caret = std::min(to, s.text.size());
  if (!extend) s.anchor = s.caret;
  placeCaret(control, s, true);
  InvalidateRect(control, nullptr, TRUE);
}

// The character boundary nearest a point of the client area.
size_t positionAt(HWND control, const EditState& s, int x, int y) {
  int left = textArea(control).left;
  if (!multiline(control)) {
    int target = x - left + s.scroll;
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
  std::vector<EditLine> lines = linesOf(control, s);
  long row = static_cast<long>(s.firstLine) + (y - linesArea(control).top) / std::max(1, lineHeight(control, s));
  auto line = static_cast<size_t>(std::clamp(row, 0L, static_cast<long>(lines.size()) - 1));
  const EditLine& l = lines[line];
  size_t best = l.start;
  int bestDistance = std::abs(x - left);
  for (size_t i = l.start + 1; i <= l.start + l.length; ++i) {
    if (lineOfIndex(lines, i) != line) break;  // the end of a wrapped line starts the next
    int distance = std::abs(pointOf(control, s, lines, i).x - x);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// The caret one line up or down, at the same place across.
void moveLine(HWND control, EditState& s, int delta, bool extend) {
  std::vector<EditLine> lines = linesOf(control, s);
  size_t line = lineOfIndex(lines, s.caret);
  long target = static_cast<long>(line) + delta;
  if (target < 0 || target >= static_cast<long>(lines.size())) return;
  POINT here = pointOf(control, s, lines, s.caret);
  const EditLine& to = lines[static_cast<size_t>(target)];
  size_t best = to.start;
  int bestDistance = 1 << 30;
  for (size_t i = to.start; i <= to.start + to.length; ++i) {
    int distance = std::abs(pointOf(control, s, lines, i).x - here.x);
    if (i > to.start && lineOfIndex(lines, i) != static_cast<size_t>(target)) break;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  moveCaret(control, s, best, extend);
}

void paintLines(HWND control, EditState& s, HDC dc) {
  DWORD style = styleOf(control);
  RECT area = linesArea(control);
  std::u16string text = shown(control, s);
  std::vector<EditLine> lines = linesOf(control, s);
  int height = lineHeight(control, s);
  size_t start = selStart(s), end = selEnd(s);
  bool showSelection = start != end && (s.focused || (style & ES_NOHIDESEL));
  COLORREF normal = GetTextColor(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  for (size_t i = s.firstLine; i < lines.size(); ++i) {
    int y = area.top + static_cast<int>(i - s.firstLine) * height;
    if (y >= area.bottom) break;
    const EditLine& l = lines[i];
    size_t lineEnd = l.start + l.length;
    size_t a = showSelection ? std::clamp(start, l.start, lineEnd) : lineEnd;
    size_t b = showSelection ? std::clamp(end, l.start, lineEnd) : lineEnd;
    size_t pieces[] = {l.start, a, b, lineEnd};
    int x = area.left;
    for (int p = 0; p < 3; ++p) {
      size_t from = pieces[p], to = pieces[p + 1];
      if (from >= to) continue;
      SIZE extent{};
      GetTextExtentPoint32W(dc, text.c_str() + from, static_cast<int>(to - from), &extent);
      if (p == 1) {
        RECT band{x, y, x + extent.cx, y + height};
        FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        SetTextColor(dc, normal);
      }
      ExtTextOutW(dc, x, y, 0, nullptr, text.c_str() + from, static_cast<UINT>(to - from), nullptr);
      x += extent.cx;
    }
  }
  SelectClipRgn(dc, nullptr);
  if (style & WS_VSCROLL) {
    RECT client;
    GetClientRect(control, &client);
    int inset = (style & WS_BORDER) ? 1 : 0;
    commctrl::drawVerticalScrollBar(control, dc, RECT{area.right, client.top + inset, client.right - inset,
                                                      client.bottom - inset});
  }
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
  // A field scrolls: sideways on one line, down through several.
  hdk::gdi::allowTextOverrun(dc, !multiline(control), multiline(control));
  if (multiline(control)) {
    paintLines(control, s, dc);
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
    case WM_ENABLE:
      // The text turns grey or black again.
      InvalidateRect(control, nullptr, TRUE);
      return 0;
    case WM_SETTEXT:
      s.text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      if (s.text.size() > s.limit) s.text.resize(s.limit);
      s.caret = s.anchor = 0;
      s.scroll = 0;
      s.firstLine = 0;
      s.modified = false;
      s.canUndo = false;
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
      if (multiline(control) && (wParam == VK_UP || wParam == VK_DOWN)) moveLine(control, s, wParam == VK_UP ? -1 : 1, shift);
      if (wParam == VK_HOME || wParam == VK_END) {
        // The ends of the caret's line (of the text for a single line).
        std::vector<EditLine> lines = linesOf(control, s);
        const EditLine& line = lines[lineOfIndex(lines, s.caret)];
        moveCaret(control, s, wParam == VK_HOME ? line.start : line.start + line.length, shift);
      }
      if (wParam == VK_DELETE && !(styleOf(control) & ES_READONLY)) {
        if (selStart(s) == selEnd(s)) {
          if (s.caret >= s.text.size()) return 0;
          s.anchor = s.caret + 1;
          if (s.text[s.caret] == u'\r' && s.anchor < s.text.size() && s.text[s.anchor] == u'\n') ++s.anchor;
        }
        rememberForUndo(s);
        replaceSelection(control, s, u"");
        changed(control, s);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(control);
      if (multiline(control) && (styleOf(control) & WS_VSCROLL) && GET_X_LPARAM(lParam) >= linesArea(control).right) {
        RECT client;
        GetClientRect(control, &client);
        int code = commctrl::verticalScrollCode(
            control, RECT{linesArea(control).right, client.top, client.right, client.bottom},
            POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (code != SB_THUMBPOSITION) SendMessageW(control, WM_VSCROLL, static_cast<WPARAM>(code), 0);
        return 0;
      }
      moveCaret(control, s, positionAt(control, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), false);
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
      rememberForUndo(s);
      replaceSelection(control, s, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
      changed(control, s);
      return 0;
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
      return static_cast<LRESULT>(linesOf(control, s).size());
    case EM_LINEINDEX: {
      std::vector<EditLine> lines = linesOf(control, s);
      auto line = static_cast<INT_PTR>(static_cast<int>(wParam));
      if (line < 0) return static_cast<LRESULT>(lines[lineOfIndex(lines, s.caret)].start);
      if (static_cast<size_t>(line) >= lines.size()) return -1;
      return static_cast<LRESULT>(lines[static_cast<size_t>(line)].start);
    }
    case EM_LINEFROMCHAR: {
      std::vector<EditLine> lines = linesOf(control, s);
      auto index = static_cast<INT_PTR>(static_cast<int>(wParam));
      size_t at = index < 0 ? selStart(s) : std::min(static_cast<size_t>(index), s.text.size());
      return static_cast<LRESULT>(lineOfIndex(lines, at));
    }
    case EM_LINELENGTH: {
      std::vector<EditLine> lines = linesOf(control, s);
      auto index = static_cast<INT_PTR>(static_cast<int>(wParam));
      size_t at = index < 0 ? s.caret : std::min(static_cast<size_t>(index), s.text.size());
      return static_cast<LRESULT>(lines[lineOfIndex(lines, at)].length);
    }
    case EM_GETLINE: {
      // The buffer's first word gives its size; no terminator is written.
      std::vector<EditLine> lines = linesOf(control, s);
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (!buffer || wParam >= lines.size()) return 0;
      size_t room = *reinterpret_cast<const WORD*>(buffer);
      const EditLine& line = lines[wParam];
      size_t copied = std::min(room, line.length);
      std::copy_n(s.text.begin() + static_cast<long>(line.start), copied, buffer);
      return static_cast<LRESULT>(copied);
    }
    case EM_POSFROMCHAR: {
      // Only characters there are have a place.
      if (wParam >= s.text.size()) return -1;
      if (!multiline(control)) {
        RECT area = textArea(control);
        return MAKELONG(area.left + extentOf(control, s, wParam) - s.scroll, area.top);
      }
      POINT p = pointOf(control, s, linesOf(control, s), wParam);
      return MAKELONG(p.x, p.y);
    }
    case EM_CHARFROMPOS: {
      size_t at = positionAt(control, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return MAKELONG(at, lineOfIndex(linesOf(control, s), at));
    }
    case EM_GETFIRSTVISIBLELINE:
      return multiline(control) ? static_cast<LRESULT>(s.firstLine) : 0;
    case EM_LINESCROLL:
      if (!multiline(control)) return FALSE;
      scrollToLine(control, s, linesOf(control, s).size(), static_cast<long>(s.firstLine) + static_cast<int>(lParam));
      placeCaret(control, s);
      InvalidateRect(control, nullptr, TRUE);
      return TRUE;
    case EM_SCROLL:
    case WM_VSCROLL: {
      if (!multiline(control)) return message == EM_SCROLL ? FALSE : 0;
      size_t before = s.firstLine;
      size_t count = linesOf(control, s).size();
      long page = visibleLines(control, s);
      long first = static_cast<long>(s.firstLine);
      switch (LOWORD(wParam)) {
        case SB_LINEUP: first -= 1; break;
        case SB_LINEDOWN: first += 1; break;
        case SB_PAGEUP: first -= page; break;
        case SB_PAGEDOWN: first += page; break;
        case SB_TOP: first = 0; break;
        case SB_BOTTOM: first = static_cast<long>(count); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: first = static_cast<short>(HIWORD(wParam)); break;
        default: break;
      }
      scrollToLine(control, s, count, first);
      placeCaret(control, s);
      InvalidateRect(control, nullptr, TRUE);
      if (message == WM_VSCROLL) return 0;
      return MAKELONG(static_cast<WORD>(static_cast<long>(s.firstLine) - static_cast<long>(before)), TRUE);
    }
    case EM_SCROLLCARET:
      placeCaret(control, s, true);
      InvalidateRect(control, nullptr, TRUE);
      return TRUE;
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = multiline(control) ? linesArea(control) : textArea(control);
      return 0;
    case WM_SIZE:
      placeCaret(control, s);
      return DefWindowProcW(control, message, wParam, lParam);
    case WM_COPY:
    case WM_CUT: {
      // A password is never handed to the clipboard.
      if ((styleOf(control) & ES_PASSWORD) || selStart(s) == selEnd(s)) return 0;
      clipboard::setText(s.text.substr(selStart(s), selEnd(s) - selStart(s)));
      if (message == WM_COPY || (styleOf(control) & ES_READONLY)) return 0;
      rememberForUndo(s);
      replaceSelection(control, s, u"");
      changed(control, s);
      return 0;
    }
    case WM_PASTE: {
      if (styleOf(control) & ES_READONLY) return 0;
      std::optional<std::u16string> pasted = clipboard::text();
      if (!pasted || pasted->empty()) return 0;
      // A single-line edit takes the first line only.
      if (!multiline(control)) pasted->resize(std::min(pasted->find_first_of(u"\r\n"), pasted->size()));
      rememberForUndo(s);
      replaceSelection(control, s, *pasted);
      changed(control, s);
      return 0;
    }
    case WM_CLEAR:
      if ((styleOf(control) & ES_READONLY) || selStart(s) == selEnd(s)) return 0;
      rememberForUndo(s);
      replaceSelection(control, s, u"");
      changed(control, s);
      return 0;
    case EM_CANUNDO:
      return s.canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      s.canUndo = false;
      s.undoText.clear();
      return 0;
    case EM_UNDO:
    case WM_UNDO: {
      if (!s.canUndo) return FALSE;
      std::swap(s.text, s.undoText);
      s.caret = s.anchor = std::min(s.caret, s.text.size());
      changed(control, s);
      return TRUE;
    }
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace

LRESULT editProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return withState<EditState>(control, message, wParam, lParam, handle);
}

}  // namespace hdk::user::controls
