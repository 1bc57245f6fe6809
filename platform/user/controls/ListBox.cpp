// List boxes: one selection, chosen by a tap or the arrow keys; or, with
// LBS_MULTIPLESEL, any number of marked items, each tap toggling one.
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "Control.h"
#include "ListMessages.h"
#include "hdk/GdiAccess.h"

namespace hdk::user::controls {
namespace {

struct ListBoxState : ControlState {
  ItemList items;
  int top = 0;
  std::vector<int> tabStops;  // in dialog units; empty: every 32
  int askedHeight = 0;        // as made or last sized by its owner, before whole rows
  bool fitting = false;       // while the list sizes itself to whole rows
};

std::optional<ListOp> opOf(UINT message) {
  switch (message) {
    case LB_ADDSTRING: return ListOp::Add;
    case LB_INSERTSTRING: return ListOp::Insert;
    case LB_DELETESTRING: return ListOp::Delete;
    case LB_RESETCONTENT: return ListOp::Reset;
    case LB_SETCURSEL: return ListOp::SetSelection;
    case LB_GETCURSEL: return ListOp::GetSelection;
    case LB_GETTEXT: return ListOp::GetText;
    case LB_GETTEXTLEN: return ListOp::GetTextLength;
    case LB_GETCOUNT: return ListOp::Count;
    case LB_FINDSTRING: return ListOp::Find;
    case LB_FINDSTRINGEXACT: return ListOp::FindExact;
    case LB_GETITEMDATA: return ListOp::GetData;
    case LB_SETITEMDATA: return ListOp::SetData;
    default: return std::nullopt;
  }
}

int itemHeight(HWND control, const ListBoxState& state) {
  HDC dc = GetDC(control);
  SelectObject(dc, state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(control, dc);
  return std::max<int>(1, metrics.tmHeight + 2);
}

RECT inner(HWND control) {
  RECT client;
  GetClientRect(control, &client);
  if (styleOf(control) & WS_BORDER) {
    client.left += 1;
    client.top += 1;
    client.right -= 1;
    client.bottom -= 1;
  }
  return client;
}

// Unless LBS_NOINTEGRALHEIGHT, the list is cut down to the rows that fit in
// it whole: a row shown in part would run into whatever lies below the list.
// The rows are counted in the height its owner gave it, so that a list made
// with one font and given another (as a dialog does) loses no further row.
void fitWholeRows(HWND control, ListBoxState& state) {
  if (state.fitting) return;
  RECT place;
  GetWindowRect(control, &place);
  const int current = place.bottom - place.top;
  if (styleOf(control) & LBS_NOINTEGRALHEIGHT) return;
  const RECT area = inner(control);
  const int rows = state.askedHeight - (current - (area.bottom - area.top));
  const int height = itemHeight(control, state);
  const int wanted = rows > height ? state.askedHeight - rows % height : state.askedHeight;
  if (wanted == current) return;
  state.fitting = true;
  SetWindowPos(control, nullptr, 0, 0, place.right - place.left, wanted, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  state.fitting = false;
}

// An item's text, `margin` pixels in from the row's left edge; with
// LBS_USETABSTOPS each tab moves on to the next stop (dialog units, four to
// the average character width), counted from the row's edge, not from the
// margin: a program places its columns from the list's own width.
void drawItem(HWND control, HDC dc, const ListBoxState& state, const std::u16string& text, RECT row, int margin) {
  constexpr UINT kFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (!(styleOf(control) & LBS_USETABSTOPS)) {
    RECT label{row.left + margin, row.top, row.right, row.bottom};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label, kFormat);
    return;
  }
  const int unit = LOWORD(GetDialogBaseUnits());
  auto stopAfter = [&](int x) {
    for (int stop : state.tabStops) {
      if (stop * unit / 4 > x) return stop * unit / 4;
    }
    const int every = (state.tabStops.empty() ? 32 : state.tabStops.back()) * unit / 4;
    return every > 0 ? (x / every + 1) * every : x;
  };
  size_t start = 0;
  int x = margin;
  for (;;) {
    const size_t tab = text.find(u'\t', start);
    const std::u16string_view part(text.c_str() + start, (tab == std::u16string::npos ? text.size() : tab) - start);
    RECT box{row.left + x, row.top, row.right, row.bottom};
    DrawTextW(dc, part.data(), static_cast<int>(part.size()), &box, kFormat);
    if (tab == std::u16string::npos) return;
    SIZE size{};
    GetTextExtentPoint32W(dc, part.data(), static_cast<int>(part.size()), &size);
    x = stopAfter(x + size.cx);
    start = tab + 1;
  }
}

void paint(HWND control, const ListBoxState& state) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  HBRUSH background = prepareColours(control, dc, state, WM_CTLCOLORLISTBOX);
  RECT client;
  GetClientRect(control, &client);
  FillRect(dc, &client, background);
  if (styleOf(control) & WS_BORDER) drawFrame(dc, client, GetSysColor(COLOR_WINDOWFRAME));
  RECT area = inner(control);
  int height = itemHeight(control, state);
  // A last row in part (a list that keeps its height) stops at the frame.
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  hdk::gdi::allowTextOverrun(dc, false, true);
  SetBkMode(dc, TRANSPARENT);
  COLORREF text = GetTextColor(dc);
  for (int i = state.top; i < state.items.count(); ++i) {
    RECT row{area.left, area.top + (i - state.top) * height, area.right, area.top + (i - state.top + 1) * height};
    if (row.top >= area.bottom) break;
    const bool several = styleOf(control) & LBS_MULTIPLESEL;
    if (several ? state.items.marked(i) : i == state.items.selection()) {
      FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, text);
    }
    drawItem(control, dc, state, *state.items.text(i), row, 2);
  }
  EndPaint(control, &ps);
}

void choose(HWND control, ListBoxState& state, int index) {
  if (!state.items.valid(index) || index == state.items.selection()) return;
  state.items.select(index);
  // Keep the chosen item in view.
  int visible = std::max<int>(1, (inner(control).bottom - inner(control).top) / itemHeight(control, state));
  if (index < state.top) state.top = index;
  if (index >= state.top + visible) state.top = index - visible + 1;
  InvalidateRect(control, nullptr, TRUE);
  if (styleOf(control) & LBS_NOTIFY) notifyParent(control, LBN_SELCHANGE);
}

LRESULT handle(HWND control, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT result = 0; fontMessage(control, state, message, wParam, result)) {
    if (message == WM_SETFONT) fitWholeRows(control, state);
    return result;
  }
  if (message == WM_CREATE) {
    state.items.setSorted(styleOf(control) & LBS_SORT);
    if (const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam)) state.askedHeight = create->cy;
    fitWholeRows(control, state);
  }
  if (auto op = opOf(message)) {
    bool changed = false;
    LRESULT result = listMessage(state.items, *op, wParam, lParam, changed);
    if (state.top >= state.items.count()) state.top = 0;
    if (changed) InvalidateRect(control, nullptr, TRUE);
    return result;
  }
  switch (message) {
    case WM_PAINT:
      paint(control, state);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      if (!state.fitting) {
        RECT place;
        GetWindowRect(control, &place);
        state.askedHeight = place.bottom - place.top;
      }
      fitWholeRows(control, state);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_GETTOPINDEX:
      return state.top;
    case LB_SETTOPINDEX:
      if (!state.items.valid(static_cast<int>(wParam))) return LB_ERR;
      state.top = static_cast<int>(wParam);
      InvalidateRect(control, nullptr, TRUE);
      return LB_OKAY;
    case LB_GETITEMHEIGHT:
      return itemHeight(control, state);
    case LB_SETTABSTOPS: {
      if (!(styleOf(control) & LBS_USETABSTOPS)) return FALSE;
      const auto* stops = reinterpret_cast<const int*>(lParam);
      // None: a stop every 32 units; one: a stop every so many units.
      state.tabStops.clear();
      if (stops != nullptr) state.tabStops.assign(stops, stops + wParam);
      InvalidateRect(control, nullptr, TRUE);
      return TRUE;
    }
    case LB_SETSEL: {
      if (!(styleOf(control) & LBS_MULTIPLESEL)) return LB_ERR;
      const int index = static_cast<int>(lParam);
      if (index == -1) {
        for (int i = 0; i < state.items.count(); ++i) state.items.mark(i, wParam != 0);
      } else if (!state.items.mark(index, wParam != 0)) {
        return LB_ERR;
      }
      InvalidateRect(control, nullptr, TRUE);
      return LB_OKAY;
    }
    case LB_GETSEL:
      if (!state.items.valid(static_cast<int>(wParam))) return LB_ERR;
      return state.items.marked(static_cast<int>(wParam)) ? 1 : 0;
    case LB_GETSELCOUNT:
      if (!(styleOf(control) & LBS_MULTIPLESEL)) return LB_ERR;
      return state.items.markedCount();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(control);
      int y = GET_Y_LPARAM(lParam) - inner(control).top;
      if (y < 0) return 0;
      int index = state.top + y / itemHeight(control, state);
      if ((styleOf(control) & LBS_MULTIPLESEL) && state.items.valid(index)) {
        state.items.mark(index, !state.items.marked(index));
        InvalidateRect(control, nullptr, TRUE);
        if (styleOf(control) & LBS_NOTIFY) notifyParent(control, LBN_SELCHANGE);
        return 0;
      }
      choose(control, state, index);
      if (message == WM_LBUTTONDBLCLK && state.items.valid(index) && (styleOf(control) & LBS_NOTIFY)) {
        notifyParent(control, LBN_DBLCLK);
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_DOWN) choose(control, state, state.items.selection() + 1);
      if (wParam == VK_UP) choose(control, state, std::max(0, state.items.selection() - 1));
      if (wParam == VK_HOME) choose(control, state, 0);
      if (wParam == VK_END) choose(control, state, state.items.count() - 1);
      return 0;
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace

LRESULT listBoxProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return withState<ListBoxState>(control, message, wParam, lParam, handle);
}

}  // namespace hdk::user::controls
