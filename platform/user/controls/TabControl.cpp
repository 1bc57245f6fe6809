// The tab control: tabs as wide as their text, along the top or (TCS_BOTTOM)
// the bottom edge; the rest of the window is the display area where a
// property sheet shows its pages.
#include <algorithm>
#include <string>
#include <vector>

#include "Control.h"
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

RECT itemRect(HWND control, const Metrics& m, size_t index) {
  RECT strip = stripRect(control, m);
  int left = strip.left;
  for (size_t i = 0; i < index; ++i) left += m.widths[i];
  return {left, strip.top, left + m.widths[index], strip.bottom};
}

int hitTest(HWND control, const TabState& state, POINT point) {
  Metrics m = measure(control, state);
  for (size_t i = 0; i < state.tabs.size(); ++i) {
    RECT r = itemRect(control, m, i);
    if (PtInRect(&r, point)) return static_cast<int>(i);
  }
  return -1;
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
  const bool bottom = atBottom(control);
  for (size_t i = 0; i < state.tabs.size(); ++i) {
    RECT r = itemRect(control, m, i);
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
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      state.tabs.clear();
      state.selected = state.focused = -1;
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
      *rect = itemRect(control, measure(control, state), wParam);
      return TRUE;
    }
    case TCM_GETCURSEL:
      return state.selected;
    case TCM_SETCURSEL: {
      if (!valid(state, wParam)) return -1;
      int previous = state.selected;
      state.selected = state.focused = static_cast<int>(wParam);
      InvalidateRect(control, nullptr, TRUE);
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
      choose(control, state, hitTest(control, state, POINT{static_cast<int16_t>(LOWORD(lParam)),
                                                           static_cast<int16_t>(HIWORD(lParam))}));
      return 0;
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
