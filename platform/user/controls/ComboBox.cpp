// Combo boxes of the drop-down list kind: the chosen item shown with an
// arrow; a tap drops the list below (a pop-up list box on top of the
// screen), a tap in it chooses and closes it.
#include <algorithm>
#include <optional>

#include "Control.h"
#include "ListMessages.h"
#include "win32/combobox.h"

namespace hdk::user::controls {
namespace {

constexpr UINT kChosen = WM_USER + 0x100;  // from the drop-down: wParam the index, -1 when dismissed
constexpr int kArrowWidth = 13;
constexpr int kVisibleItems = 6;

struct ComboState : ControlState {
  ItemList items;
  HWND dropDown = nullptr;
  int droppedWidth = 0;  // CB_SETDROPPEDWIDTH's; 0 the combo's own
};

std::optional<ListOp> opOf(UINT message) {
  switch (message) {
    case CB_ADDSTRING: return ListOp::Add;
    case CB_INSERTSTRING: return ListOp::Insert;
    case CB_DELETESTRING: return ListOp::Delete;
    case CB_RESETCONTENT: return ListOp::Reset;
    case CB_SETCURSEL: return ListOp::SetSelection;
    case CB_GETCURSEL: return ListOp::GetSelection;
    case CB_GETLBTEXT: return ListOp::GetText;
    case CB_GETLBTEXTLEN: return ListOp::GetTextLength;
    case CB_GETCOUNT: return ListOp::Count;
    case CB_FINDSTRING: return ListOp::Find;
    case CB_FINDSTRINGEXACT: return ListOp::FindExact;
    case CB_GETITEMDATA: return ListOp::GetData;
    case CB_SETITEMDATA: return ListOp::SetData;
    default: return std::nullopt;
  }
}

// The drop-down: a list box that reports the tapped item to its combo box.
LRESULT dropDownProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = listBoxProcedure(list, message, wParam, lParam);
  auto combo = reinterpret_cast<HWND>(GetWindowLongPtrW(list, GWL_USERDATA));
  if (message == WM_LBUTTONUP && combo) {
    PostMessageW(combo, kChosen, static_cast<WPARAM>(SendMessageW(list, LB_GETCURSEL, 0, 0)), 0);
  }
  if (message == WM_KEYDOWN && combo && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    PostMessageW(combo, kChosen, wParam == VK_RETURN ? static_cast<WPARAM>(SendMessageW(list, LB_GETCURSEL, 0, 0))
                                                     : static_cast<WPARAM>(-1), 0);
  }
  return result;
}

void registerDropDownClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSW info{};
  info.lpfnWndProc = dropDownProcedure;
  info.cbWndExtra = sizeof(LONG_PTR);
  info.lpszClassName = u"ComboLBox";
  registered = RegisterClassW(&info) != 0;
}

void closeDropDown(HWND control, ComboState& state) {
  if (!state.dropDown) return;
  HWND list = state.dropDown;
  state.dropDown = nullptr;
  DestroyWindow(list);
  notifyParent(control, CBN_CLOSEUP);
}

int rowHeight(HWND control, const ComboState& state) {
  HDC dc = GetDC(control);
  SelectObject(dc, state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(control, dc);
  return metrics.tmHeight + 2;
}

// A drop-down combo box is as high as its field, whatever height it was
// made or moved with (that height is its list's): below the field, the pen
// reaches the controls the list would cover.
void fitToField(HWND control, ComboState& state) {
  if ((styleOf(control) & 0x3u) == CBS_SIMPLE) return;
  RECT place;
  GetWindowRect(control, &place);
  const int field = rowHeight(control, state) + 5;
  if (place.bottom - place.top <= field) return;
  SetWindowPos(control, nullptr, 0, 0, place.right - place.left, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void openDropDown(HWND control, ComboState& state) {
  if (state.dropDown) return;
  notifyParent(control, CBN_DROPDOWN);
  registerDropDownClass();
  RECT place;
  GetWindowRect(control, &place);
  int rows = std::max(1, std::min(kVisibleItems, state.items.count()));
  int height = rows * rowHeight(control, state) + 2;
  // A list wider than its combo grows to the right, and moves left rather
  // than past the screen's edge.
  const int width = std::max(static_cast<int>(place.right - place.left), state.droppedWidth);
  const int left = std::max(0, std::min(static_cast<int>(place.left), GetSystemMetrics(SM_CXSCREEN) - width));
  HWND list = CreateWindowExW(0, u"ComboLBox", u"", WS_POPUP | WS_BORDER, left, place.bottom, width, height, control,
                              nullptr, nullptr, nullptr);
  if (!list) return;
  SetWindowLongPtrW(list, GWL_USERDATA, reinterpret_cast<LONG_PTR>(control));
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
  for (int i = 0; i < state.items.count(); ++i) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(state.items.text(i)->c_str()));
  }
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(state.items.selection()), 0);
  state.dropDown = list;
  ShowWindow(list, SW_SHOW);
}

void paint(HWND control, const ComboState& state) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  HBRUSH background = prepareColours(control, dc, state, WM_CTLCOLOREDIT);
  RECT client;
  GetClientRect(control, &client);
  FillRect(dc, &client, background);
  drawFrame(dc, client, GetSysColor(COLOR_WINDOWFRAME));
  RECT arrow{client.right - kArrowWidth, client.top, client.right, client.bottom};
  FillRect(dc, &arrow, GetSysColorBrush(COLOR_BTNFACE));
  drawFrame(dc, arrow, GetSysColor(COLOR_WINDOWFRAME));
  // A small triangle pointing down.
  int cx = (arrow.left + arrow.right) / 2;
  int cy = (arrow.top + arrow.bottom) / 2 - 1;
  for (int row = 0; row < 3; ++row) {
    RECT line{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNTEXT));
  }
  if (const std::u16string* text = state.items.text(state.items.selection())) {
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    RECT label{client.left + 3, client.top, arrow.left - 1, client.bottom};
    DrawTextW(dc, text->c_str(), static_cast<int>(text->size()), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  EndPaint(control, &ps);
}

void choose(HWND control, ComboState& state, int index) {
  if (!state.items.valid(index) || index == state.items.selection()) return;
  state.items.select(index);
  InvalidateRect(control, nullptr, TRUE);
  notifyParent(control, CBN_SELCHANGE);
}

LRESULT handle(HWND control, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT result = 0; fontMessage(control, state, message, wParam, result)) {
    if (message == WM_SETFONT) fitToField(control, state);
    return result;
  }
  if (message == WM_CREATE) {
    state.items.setSorted(styleOf(control) & CBS_SORT);
    fitToField(control, state);
  }
  if (auto op = opOf(message)) {
    bool changed = false;
    LRESULT result = listMessage(state.items, *op, wParam, lParam, changed);
    if (changed) InvalidateRect(control, nullptr, TRUE);
    return result;
  }
  switch (message) {
    case WM_PAINT:
      paint(control, state);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
      SetFocus(control);
      if (state.dropDown) closeDropDown(control, state);
      else openDropDown(control, state);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_DOWN) choose(control, state, state.items.selection() + 1);
      if (wParam == VK_UP) choose(control, state, std::max(0, state.items.selection() - 1));
      return 0;
    case kChosen: {
      // The tapped item becomes the selection before the list folds, as the
      // dropped list is the combo's own list: a parent that changes the
      // items on CBN_CLOSEUP (a line shown only while folded) moves the
      // selection with its item, and CBN_SELCHANGE then names the item
      // tapped.
      const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
      const bool changed = state.items.valid(index) && index != state.items.selection();
      if (changed) state.items.select(index);
      closeDropDown(control, state);
      if (changed) {
        InvalidateRect(control, nullptr, TRUE);
        notifyParent(control, CBN_SELCHANGE);
      }
      return 0;
    }
    case CB_SHOWDROPDOWN:
      if (wParam) openDropDown(control, state);
      else closeDropDown(control, state);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return state.dropDown ? TRUE : FALSE;
    case CB_SETDROPPEDWIDTH:
      if (static_cast<int>(wParam) < 0) return CB_ERR;
      state.droppedWidth = static_cast<int>(wParam);
      [[fallthrough]];
    case CB_GETDROPPEDWIDTH: {
      RECT place;
      GetWindowRect(control, &place);
      return std::max(static_cast<int>(place.right - place.left), state.droppedWidth);
    }
    case WM_KILLFOCUS:
      return 0;
    case WM_SIZE:
      fitToField(control, state);
      return 0;
    case WM_DESTROY:
      if (state.dropDown) DestroyWindow(state.dropDown);
      state.dropDown = nullptr;
      return 0;
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace

LRESULT comboBoxProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return withState<ComboState>(control, message, wParam, lParam, handle);
}

}  // namespace hdk::user::controls
