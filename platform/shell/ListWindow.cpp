// The shell's list windows (the file explorer, Settings): a caption with ok,
// a heading line and a list of rows between the title bar and the menu bar.
// A tap on a row, or Return on the highlighted one, chooses it.
#include <algorithm>
#include <memory>
#include <mutex>

#include "hdk/Shell.h"
#include "hdk/TitleBar.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/input.h"
#include "win32/notify.h"

namespace hdk::shell {
namespace {

constexpr const char16_t* kClass = u"HHListWindow";
constexpr int kListId = 1;
constexpr int kHeadingId = 2;
constexpr int kHeadingHeight = 20;
constexpr int kDetailWidth = 64;

constexpr int kIconSize = 16;

// Belongs to one window, which keeps the pointer in GWL_USERDATA: openListWindow creates it once
// the window exists, and the procedure deletes it at WM_NCDESTROY. The handles stay null until
// openListWindow has made the controls.
struct ListState {
  RowChosen chosen;
  HWND heading = nullptr;
  HWND list = nullptr;
  HIMAGELIST icons = nullptr;
  ~ListState() {
    if (icons) ImageList_Destroy(icons);
  }
};

// Null for messages that arrive while CreateWindowExW is still running and after WM_NCDESTROY has
// cleared the slot, so callers test the result.
ListState* stateOf(HWND window) { return reinterpret_cast<ListState*>(GetWindowLongPtrW(window, GWL_USERDATA)); }

// Turns a tap into a posted WM_APP with the row in wParam. The list view reports row -1 for a tap
// beside the rows, and that is dropped here.
void choose(HWND window, int row) {
  ListState* state = stateOf(window);
  // The row is acted on after the tap is done with: choosing may open
  // another window or take this one's rows away.
  if (state && row >= 0) PostMessageW(window, WM_APP, static_cast<WPARAM>(row), 0);
}

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ListState* state = stateOf(window);
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // The id is tested first because lParam points to an NMITEMACTIVATE only for these
      // notifications of the list; other controls send shorter structures.
      if (header->idFrom == kListId && (header->code == NM_CLICK || header->code == LVN_ITEMACTIVATE)) {
        choose(window, reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
      }
      return 0;
    }
    case WM_APP:
      // Runs from the message loop, outside the list's own notification, so the handler may call
      // setListRows on this window.
      if (state && state->chosen) state->chosen(window, static_cast<int>(wParam));
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) DestroyWindow(window);
      return 0;
    case WM_ACTIVATE:
      // Without this the keyboard would stay with the frame after a switch back from another
      // window, and Return would not reach the highlighted row.
      if (state && LOWORD(wParam) != WA_INACTIVE) SetFocus(state->list);
      return 0;
    case WM_NCDESTROY:
      delete state;
      // Cleared after the delete so that stateOf gives null, not a dangling pointer, should the
      // window's procedure run again.
      SetWindowLongPtrW(window, GWL_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// Opens the window with an empty heading and no rows; the caller fills it with setListRows.
// Returns null when the window cannot be made, and then no state has been allocated.
HWND openListWindow(const std::u16string& title, RowChosen chosen) {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW info{};
    info.lpfnWndProc = procedure;
    info.lpszClassName = kClass;
    info.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    RegisterClassW(&info);
  });
  // Measured once, with the input panel as it is now. The procedure handles no size messages, so
  // the controls keep the sizes worked out from this area.
  const RECT area = visibleDesktop();
  HWND window = CreateWindowExW(WS_EX_CAPTIONOKBTN, kClass, title.c_str(), WS_POPUP, area.left, area.top,
                                area.right - area.left, area.bottom - area.top, nullptr, nullptr, nullptr, nullptr);
  if (!window) return nullptr;
  auto* state = new ListState{std::move(chosen)};
  SetWindowLongPtrW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(state));
  const int width = area.right - area.left;
  state->heading = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 4, 2, width - 8, kHeadingHeight - 4,
                                   window, reinterpret_cast<HMENU>(static_cast<intptr_t>(kHeadingId)), nullptr, nullptr);
  state->list = CreateWindowExW(0, WC_LISTVIEW, u"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER,
                                0, kHeadingHeight, width, area.bottom - area.top - kHeadingHeight, window,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), nullptr, nullptr);
  // Lets a tap on the detail column or the blank part of a row count as a tap on that row.
  SendMessageW(state->list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  // The scroll bar's width is left free so that a long list does not also need sideways scrolling:
  // a width of 240 with a bar of 13 gives 240 - 64 - 13 = 163 for the text.
  column.cx = width - kDetailWidth - GetSystemMetrics(SM_CXVSCROLL);
  SendMessageW(state->list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  column.cx = kDetailWidth;
  SendMessageW(state->list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(state->list);
  return window;
}

// Replaces the heading and all rows; does nothing when the window has no state.
void setListRows(HWND window, const std::u16string& heading, const std::vector<ListRow>& rows) {
  ListState* state = stateOf(window);
  if (!state) return;
  SetWindowTextW(state->heading, heading.c_str());
  SendMessageW(state->list, LVM_DELETEALLITEMS, 0, 0);
  // Rows of texts alone keep their texts at the left edge: the icons' room
  // is made only when a row has one.
  const bool anyIcon = std::any_of(rows.begin(), rows.end(), [](const ListRow& row) { return row.icon != nullptr; });
  // Made at most once per window and kept for later calls, even if their rows have no icons.
  if (anyIcon && !state->icons) {
    state->icons = ImageList_Create(kIconSize, kIconSize, ILC_COLOR | ILC_MASK, 0, 4);
    SendMessageW(state->list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(state->icons));
  }
  // Index -1 removes every image. The old rows are gone by now, so none refers to an image that
  // disappears, and new indexes start at 0 again.
  if (state->icons) ImageList_Remove(state->icons, -1);
  for (size_t i = 0; i < rows.size(); ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iImage = rows[i].icon && state->icons ? ImageList_AddIcon(state->icons, rows[i].icon) : -1;
    // Rows go in at their index in the vector, so the number later passed to the chosen handler is
    // an index into the caller's rows.
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<LPWSTR>(rows[i].text.c_str());
    SendMessageW(state->list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<LPWSTR>(rows[i].detail.c_str());
    SendMessageW(state->list, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
  }
}

}  // namespace hdk::shell
