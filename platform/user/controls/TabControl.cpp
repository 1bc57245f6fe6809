// The tab control: tabs as wide as their text, along the top or (TCS_BOTTOM)
// the bottom edge; the rest of the window is the display area where a
// property sheet shows its pages. When the tabs do not fit the one row, a
// pair of scroll arrows at the row's right end moves the first tab shown;
// tabs scrolled out of sight keep their places (item rectangles left of the
// control) and take no taps.
#include <algorithm>
#include <string>
#include <vector>

#include "Control.h"
#include "hdk/GdiAccess.h"
#include "win32/tabctrl.h"

namespace hdk::user::controls {
namespace {

constexpr int kTextPadding = 6;   // each side of a tab's text
constexpr int kHeightPadding = 6;  // above and below the text, together
constexpr int kMinimumTabWidth = 24;

struct Tab {
  std::u16string text;
  LPARAM param = 0;
  int image = -1;
  DWORD state = 0;
};

struct TabState : ControlState {
  std::vector<Tab> tabs;
  int selected = -1;
  int focused = -1;
  int first = 0;  // the first tab shown
};

bool valid(const TabState& state, WPARAM index) {
  return index < state.tabs.size();
}

// The strip's height and each tab's width, from the control's font.
struct Metrics {
  int stripHeight = 0;
  std::vector<int> widths;
};

Metrics measure(HWND control, const TabState& state) {
  Metrics m;
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  m.stripHeight = metrics.tmHeight + kHeightPadding;
  for (const Tab& tab : state.tabs) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, tab.text.c_str(), static_cast<int>(tab.text.size()), &extent);
    m.widths.push_back(std::max(kMinimumTabWidth, static_cast<int>(extent.cx) + 2 * kTextPadding));
  }
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return m;
}

bool atBottom(HWND control) { return styleOf(control) & TCS_BOTTOM; }

RECT stripRect(HWND control, const Metrics& m) {
  RECT client;
  GetClientRect(control, &client);
  if (atBottom(control)) return {client.left, client.bottom - m.stripHeight, client.right, client.bottom};
  return {client.left, client.top, client.right, client.top + m.stripHeight};
}

int widthOf(const Metrics& m, size_t from, size_t to) {
  int sum = 0;
  for (size_t i = from; i < to; ++i) sum += m.widths[i];
  return sum;
}

bool overflows(HWND control, const Metrics& m) {
  RECT strip = stripRect(control, m);
  return widthOf(m, 0, m.widths.size()) > strip.right - strip.left;
}

// Each arrow is as wide as a scroll bar's arrow.
int arrowWidth() { return GetSystemMetrics(SM_CXHSCROLL); }

// The two arrows at the strip's right end, left arrow first; empty when
// every tab fits.
RECT arrowsRect(HWND control, const Metrics& m) {
  RECT strip = stripRect(control, m);
  if (!overflows(control, m)) return {strip.right, strip.top, strip.right, strip.bottom};
  return {strip.right - 2 * arrowWidth(), strip.top, strip.right, strip.bottom};
}

// The part of the strip where tabs show.
RECT tabsArea(HWND control, const Metrics& m) {
  RECT strip = stripRect(control, m);
  strip.right = arrowsRect(control, m).left;
  return strip;
}

// The largest first tab that still leaves no room unused at the right.
int lastFirst(HWND control, const Metrics& m) {
  if (!overflows(control, m)) return 0;
  RECT area = tabsArea(control, m);
  int first = static_cast<int>(m.widths.size());
  while (first > 0 && widthOf(m, static_cast<size_t>(first) - 1, m.widths.size()) <= area.right - area.left) --first;
  return std::min(first, static_cast<int>(m.widths.size()) - 1);
}

RECT itemRect(HWND control, const Metrics& m, const TabState& state, size_t index) {
  RECT strip = stripRect(control, m);
  const size_t first = static_cast<size_t>(state.first);
  int left = strip.left + (index >= first ? widthOf(m, first, index) : -widthOf(m, index, first));
  return {left, strip.top, left + m.widths[index], strip.bottom};
}

int hitTest(HWND control, const TabState& state, POINT point) {
  Metrics m = measure(control, state);
  RECT area = tabsArea(control, m);
  if (!PtInRect(&area, point)) return -1;
  for (size_t i = 0; i < state.tabs.size(); ++i) {
    RECT r = itemRect(control, m, state, i);
    if (PtInRect(&r, point)) return static_cast<int>(i);
  }
  return -1;
}

void scrollTo(HWND control, TabState& state, int first) {
  Metrics m = measure(control, state);
  first = std::clamp(first, 0, lastFirst(control, m));
  if (first == state.first) return;
  state.first = first;
  InvalidateRect(control, nullptr, TRUE);
}

// Scrolls the least that shows the selected tab whole (or first, when the
// row is narrower than the tab).
void showSelected(HWND control, TabState& state) {
  if (state.selected < 0) return scrollTo(control, state, state.first);
  Metrics m = measure(control, state);
  RECT area = tabsArea(control, m);
  int first = std::min(state.first, state.selected);
  while (first < state.selected &&
         widthOf(m, static_cast<size_t>(first), static_cast<size_t>(state.selected) + 1) > area.right - area.left) {
    ++first;
  }
  scrollTo(control, state, first);
}

// A tap on the arrows: -1 left, +1 right, 0 elsewhere.
int arrowAt(HWND control, const TabState& state, POINT point) {
  Metrics m = measure(control, state);
  RECT arrows = arrowsRect(control, m);
  if (!PtInRect(&arrows, point)) return 0;
  return point.x < arrows.left + arrowWidth() ? -1 : 1;
}

LRESULT notify(HWND control, UINT code) {
  HWND parent = GetParent(control);
  if (!parent) return 0;
  NMHDR header{control, static_cast<UINT_PTR>(GetDlgCtrlID(control)), code};
  return SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// A selection the person makes: the parent may refuse it.
void choose(HWND control, TabState& state, int index) {
  if (index < 0 || index == state.selected) return;
  if (notify(control, TCN_SELCHANGING)) return;
  if (!IsWindow(control)) return;
  state.selected = index;
  state.focused = index;
  InvalidateRect(control, nullptr, TRUE);
  showSelected(control, state);
  notify(control, TCN_SELCHANGE);
}

void copyItem(const Tab& tab, TCITEMW& item) {
  if ((item.mask & TCIF_TEXT) && item.pszText && item.cchTextMax > 0) {
    size_t n = std::min(tab.text.size(), static_cast<size_t>(item.cchTextMax - 1));
    std::copy_n(tab.text.begin(), n, item.pszText);
    item.pszText[n] = u'\0';
  }
  if (item.mask & TCIF_IMAGE) item.iImage = tab.image;
  if (item.mask & TCIF_PARAM) item.lParam = tab.param;
  if (item.mask & TCIF_STATE) item.dwState = tab.state & item.dwStateMask;
}

void applyItem(Tab& tab, const TCITEMW& item) {
  if ((item.mask & TCIF_TEXT) && item.pszText) tab.text = item.pszText;
  if (item.mask & TCIF_IMAGE) tab.image = item.iImage;
  if (item.mask & TCIF_PARAM) tab.param = item.lParam;
  if (item.mask & TCIF_STATE) tab.state = (tab.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
}

// Each arrow a framed button with a small triangle, grey when it can move no
// further.
void paintArrows(HDC dc, const RECT& arrows, bool leftEnabled, bool rightEnabled) {
  for (int i = 0; i < 2; ++i) {
    RECT r{arrows.left + i * arrowWidth(), arrows.top, arrows.left + (i + 1) * arrowWidth(), arrows.bottom};
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    drawFrame(dc, r, GetSysColor(COLOR_WINDOWFRAME));
    const bool enabled = i == 0 ? leftEnabled : rightEnabled;
    HBRUSH mark = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int k = 0; k < 4; ++k) {
      // A column k pixels from the point, 2k+1 high.
      const int x = i == 0 ? cx - 2 + k : cx + 1 - k;
      RECT line{x, cy - k, x + 1, cy + k + 1};
      FillRect(dc, &line, mark);
    }
  }
}

void paint(HWND control, const TabState& state) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  HBRUSH background = prepareColours(control, dc, state, WM_CTLCOLORSTATIC);
  RECT client;
  GetClientRect(control, &client);
  FillRect(dc, &client, background);
  Metrics m = measure(control, state);
  RECT strip = stripRect(control, m);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  FillRect(dc, &strip, face);
  SetBkMode(dc, TRANSPARENT);
  // Tabs scroll along the row: those past its ends are there on purpose.
  hdk::gdi::allowTextOverrun(dc, true, false);
  const bool bottom = atBottom(control);
  for (size_t i = 0; i < state.tabs.size(); ++i) {
    RECT r = itemRect(control, m, state, i);
    const bool selected = static_cast<int>(i) == state.selected;
    if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    drawFrame(dc, r, GetSysColor(COLOR_WINDOWFRAME));
    if (selected) {
      // The selected tab opens into the display area.
      RECT joint = bottom ? RECT{r.left + 1, r.top, r.right - 1, r.top + 1} : RECT{r.left + 1, r.bottom - 1, r.right - 1, r.bottom};
      FillRect(dc, &joint, GetSysColorBrush(COLOR_WINDOW));
    }
    SetTextColor(dc, GetSysColor(IsWindowEnabled(control) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const Tab& tab = state.tabs[i];
    DrawTextW(dc, tab.text.c_str(), static_cast<int>(tab.text.size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // Drawn last, the arrows cover the tab cut at the row's end.
  if (overflows(control, m)) paintArrows(dc, arrowsRect(control, m), state.first > 0, state.first < lastFirst(control, m));
  EndPaint(control, &ps);
}

LRESULT handle(HWND control, TabState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT result = 0; fontMessage(control, state, message, wParam, result)) return result;
  switch (message) {
    case TCM_GETITEMCOUNT:
      return static_cast<LRESULT>(state.tabs.size());
    case TCM_INSERTITEMW: {
      const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (!item) return -1;
      size_t at = std::min(static_cast<size_t>(wParam), state.tabs.size());
      Tab tab;
      applyItem(tab, *item);
      state.tabs.insert(state.tabs.begin() + static_cast<std::ptrdiff_t>(at), std::move(tab));
      if (state.selected >= static_cast<int>(at)) ++state.selected;
      if (state.focused >= static_cast<int>(at)) ++state.focused;
      if (state.selected < 0) state.selected = state.focused = 0;
      InvalidateRect(control, nullptr, TRUE);
      return static_cast<LRESULT>(at);
    }
    case TCM_DELETEITEM: {
      if (!valid(state, wParam)) return FALSE;
      int index = static_cast<int>(wParam);
      state.tabs.erase(state.tabs.begin() + index);
      if (state.selected == index) state.selected = -1;
      else if (state.selected > index) --state.selected;
      if (state.focused == index) state.focused = -1;
      else if (state.focused > index) --state.focused;
      InvalidateRect(control, nullptr, TRUE);
      scrollTo(control, state, state.first);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      state.tabs.clear();
      state.selected = state.focused = -1;
      state.first = 0;
      InvalidateRect(control, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEMW:
    case TCM_SETITEMW: {
      auto* item = reinterpret_cast<TCITEMW*>(lParam);
      if (!item || !valid(state, wParam)) return FALSE;
      if (message == TCM_GETITEMW) {
        copyItem(state.tabs[wParam], *item);
      } else {
        applyItem(state.tabs[wParam], *item);
        InvalidateRect(control, nullptr, TRUE);
      }
      return TRUE;
    }
    case TCM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect || !valid(state, wParam)) return FALSE;
      *rect = itemRect(control, measure(control, state), state, wParam);
      return TRUE;
    }
    case TCM_GETCURSEL:
      return state.selected;
    case TCM_SETCURSEL: {
      if (!valid(state, wParam)) return -1;
      int previous = state.selected;
      state.selected = state.focused = static_cast<int>(wParam);
      InvalidateRect(control, nullptr, TRUE);
      showSelected(control, state);
      return previous;
    }
    case TCM_GETCURFOCUS:
      return state.focused;
    case TCM_SETCURFOCUS:
      if (valid(state, wParam)) state.focused = static_cast<int>(wParam);
      return 0;
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (!info) return -1;
      int hit = hitTest(control, state, info->pt);
      info->flags = hit < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
      return hit;
    }
    case TCM_ADJUSTRECT: {
      // FALSE: the display area inside a window rectangle; TRUE: the window
      // rectangle around a display area.
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect) return 0;
      int strip = measure(control, state).stripHeight;
      int inward = wParam ? -strip : strip;
      if (atBottom(control)) rect->bottom -= inward;
      else rect->top += inward;
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // quick taps on an arrow scroll again
      const POINT point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
      if (int arrow = arrowAt(control, state, point)) {
        scrollTo(control, state, state.first + arrow);
      } else if (message == WM_LBUTTONDOWN) {
        choose(control, state, hitTest(control, state, point));
      }
      return 0;
    }
    case WM_SIZE:
      // Wider, fewer tabs need scrolling; keep the selected one in sight.
      showSelected(control, state);
      return DefWindowProcW(control, message, wParam, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_LEFT && state.selected > 0) choose(control, state, state.selected - 1);
      if (wParam == VK_RIGHT && state.selected + 1 < static_cast<int>(state.tabs.size())) {
        choose(control, state, state.selected + 1);
      }
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_PAINT:
      paint(control, state);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace

LRESULT tabControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return withState<TabState>(control, message, wParam, lParam, handle);
}

}  // namespace hdk::user::controls
