// The property sheet's window: its tab control, the title above the pages,
// the page changes and OK/Cancel with their notifications, and the modal
// run of PropertySheetW.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "hdk/ModalResponders.h"
#include "PropertySheetPage.h"
#include "SheetLink.h"
#include "win32/errors.h"
#include "win32/tabctrl.h"

namespace hdk::user::controls {
namespace {

constexpr const char16_t* kSheetClass = u"PropertySheet";
constexpr int kTitlePadding = 8;
// Programs written for this version of the sheets are asked for a title and
// a link text.
constexpr int kTitledSheetVersion = 0x20C;
constexpr int kLinkTextId = 0x3021;

// One sheet's data, shared by its window procedure, createSheet and the modal loop. The pages and
// the tab control's items run in the same order, so one index serves both; code that adds or
// removes a page must change both.
struct SheetState {
  std::vector<HPROPSHEETPAGE> pages;
  HWND tab = nullptr;
  HWND link = nullptr;  // a static under the pages, when the program gave a link text
  RECT pageArea{};      // where pages go, set by layout()
  // Index of the shown page. It is -1 before the first select, after the shown page is removed,
  // and in a modeless sheet that has ended.
  int current = -1;
  HINSTANCE instance = nullptr;
  std::u16string title;
  bool modeless = false;
  // Set by OK, Cancel or a modal responder. It stops the modal loop, and later OK, Cancel and
  // Apply requests are refused.
  bool ended = false;
  INT_PTR result = 0;
};

// Guards the map, not the states in it. It is held for a lookup, insertion or erasure and not
// while messages are sent: a nested message comes back through sheetState, and one thread cannot
// lock a std::mutex twice.
std::mutex gSheetsMutex;
std::map<HWND, std::shared_ptr<SheetState>> gSheets;

// The shared pointer keeps the state alive for a message still being handled after the map entry
// is gone. Null for a window not yet entered or already destroyed.
std::shared_ptr<SheetState> sheetState(HWND sheet) {
  std::lock_guard lock(gSheetsMutex);
  auto it = gSheets.find(sheet);
  return it == gSheets.end() ? nullptr : it->second;
}

// Measured on the screen's DC, so no sheet window is needed. A font 16 pixels high gives 16 + 8 =
// 24.
int lineHeight() {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return metrics.tmHeight + kTitlePadding;
}

int titleHeight(const SheetState& state) { return state.title.empty() ? 0 : lineHeight(); }

RECT pageRect(HWND, const SheetState& state) { return state.pageArea; }

// Top to bottom: the title, the pages, the link text's line, and the tab
// control's strip of tabs at the bottom (TCS_BOTTOM) or above the pages.
// The tab control covers only its tabs, so the pages are never beneath it.
void layout(HWND sheet, SheetState& state) {
  if (!state.tab) return;
  RECT client;
  GetClientRect(sheet, &client);
  const int top = titleHeight(state);
  // TCM_ADJUSTRECT turns a window rectangle into the display area left beside the tabs, so the
  // height lost is the strip's. If 9976 of the probe's 10000 remain, the strip is 24 high,
  // whatever size the control has now.
  constexpr int kProbe = 10000;
  RECT probe{0, 0, client.right, kProbe};
  SendMessageW(state.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&probe));
  const int strip = kProbe - (probe.bottom - probe.top);
  RECT area{0, top, client.right, client.bottom};
  if (GetWindowLongW(state.tab, GWL_STYLE) & TCS_BOTTOM) {
    area.bottom -= strip;
    MoveWindow(state.tab, 0, area.bottom, client.right, strip, TRUE);
  } else {
    area.top += strip;
    MoveWindow(state.tab, 0, top, client.right, strip, TRUE);
  }
  // Taken off after the tabs, which puts the link between the pages and a bottom strip. In a
  // client area 320 high with title and bottom strip of 24 each and a link of 32, the pages run
  // from 24 to 264.
  if (state.link) {
    // The text's own lines, with the padding a line of the sheet has.
    const int height = sheetLinkHeight(state.link, area.right - area.left) + kTitlePadding;
    area.bottom -= height;
    MoveWindow(state.link, area.left, area.bottom, area.right - area.left, height, TRUE);
  }
  state.pageArea = area;
  RECT place = area;
  for (HPROPSHEETPAGE page : state.pages) {
    if (page->window) {
      MoveWindow(page->window, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    }
  }
  InvalidateRect(sheet, nullptr, TRUE);
}

// Sends WM_NOTIFY to the page and returns its answer. A page without a window answers 0, which the
// callers read as consent, so pages that were never opened do not hold up OK, Cancel or a page
// change.
LRESULT notifyPage(HWND sheet, HWND page, UINT code, LPARAM lParam = 0) {
  if (!page) return 0;
  PSHNOTIFY notification{{sheet, 0, code}, lParam};
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notification));
}

HWND currentPage(const SheetState& state) {
  if (state.current < 0 || state.current >= static_cast<int>(state.pages.size())) return nullptr;
  return state.pages[static_cast<size_t>(state.current)]->window;
}

// Goes to the page's first tab stop, or to the page itself if it has none. While another window is
// active nothing happens, so a page change made by the program does not pull the focus away.
void focusInto(HWND sheet, HWND page) {
  if (!page || GetActiveWindow() != sheet) return;
  HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
  SetFocus(first ? first : page);
}

// Shows page `index`; the page left may refuse when `askCurrent`.
bool select(HWND sheet, SheetState& state, int index, bool askCurrent) {
  if (index < 0 || index >= static_cast<int>(state.pages.size())) return false;
  HWND old = currentPage(state);
  if (index == state.current && old) return true;
  // Asked before anything changes: a refusal here, or a failure to make the new page below, leaves
  // the current index, the tab and the old window as they were.
  if (askCurrent && old && notifyPage(sheet, old, PSN_KILLACTIVE)) return false;
  HPROPSHEETPAGE page = state.pages[static_cast<size_t>(index)];
  if (!page->window) {
    if (!createPageWindow(page, sheet)) return false;
    RECT place = pageRect(sheet, state);
    MoveWindow(page->window, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
  }
  // Set before PSN_SETACTIVE, so a page that asks for the sheet's current page while handling it
  // gets itself.
  state.current = index;
  SendMessageW(state.tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  notifyPage(sheet, page->window, PSN_SETACTIVE);
  if (old && old != page->window) ShowWindow(old, SW_HIDE);
  ShowWindow(page->window, SW_SHOW);
  focusInto(sheet, page->window);
  return true;
}

int indexOf(const SheetState& state, HPROPSHEETPAGE page) {
  for (size_t i = 0; i < state.pages.size(); ++i) {
    if (state.pages[i] == page) return static_cast<int>(i);
  }
  return -1;
}

int indexOfWindow(const SheetState& state, HWND window) {
  for (size_t i = 0; i < state.pages.size(); ++i) {
    // Without the null test, a null window would match the first page not made yet.
    if (window && state.pages[i]->window == window) return static_cast<int>(i);
  }
  return -1;
}

void addTab(SheetState& state, HPROPSHEETPAGE page, size_t at) {
  std::u16string text = pageTitle(page);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text.data();
  SendMessageW(state.tab, TCM_INSERTITEMW, at, reinterpret_cast<LPARAM>(&item));
}

// Records the outcome but destroys nothing; the modal loop sees ended and destroys the sheet. A
// modeless sheet has no such loop: its program sees PSM_GETCURRENTPAGEHWND return null, which the
// -1 brings about, and destroys the window itself.
void end(SheetState& state, INT_PTR result) {
  state.ended = true;
  state.result = result;
  if (state.modeless) state.current = -1;
}

// PSN_APPLY to every page made, in tab order; false when one refuses.
bool apply(HWND sheet, SheetState& state, bool ok) {
  for (size_t i = 0; i < state.pages.size(); ++i) {
    LRESULT answer = notifyPage(sheet, state.pages[i]->window, PSN_APPLY, ok);
    // Brings up the refusing page without asking the shown one. PSNRET_INVALID_NOCHANGEPAGE
    // refuses as well but leaves the shown page alone.
    if (answer == PSNRET_INVALID) select(sheet, state, static_cast<int>(i), false);
    if (answer == PSNRET_INVALID || answer == PSNRET_INVALID_NOCHANGEPAGE) return false;
  }
  return true;
}

// The current page must first agree to lose activation, then the pages must apply. A refusal at
// either step leaves the sheet open, and pages that had already applied get PSN_APPLY again at the
// next OK.
bool pressOk(HWND sheet, SheetState& state) {
  if (state.ended) return false;
  if (notifyPage(sheet, currentPage(state), PSN_KILLACTIVE)) return false;
  if (!apply(sheet, state, true)) return false;
  end(state, 1);
  return true;
}

// The current page alone can veto, through PSN_QUERYCANCEL; answers to PSN_RESET are ignored. The
// result is 0, against 1 for OK.
bool pressCancel(HWND sheet, SheetState& state) {
  if (state.ended) return false;
  if (notifyPage(sheet, currentPage(state), PSN_QUERYCANCEL)) return false;
  for (HPROPSHEETPAGE page : state.pages) notifyPage(sheet, page->window, PSN_RESET);
  end(state, 0);
  return true;
}

// The page leaves the list and the tabs before its window is destroyed, so messages sent during
// the destruction no longer find it there.
bool removePage(HWND sheet, SheetState& state, int index) {
  if (index < 0 || index >= static_cast<int>(state.pages.size())) return false;
  HPROPSHEETPAGE page = state.pages[static_cast<size_t>(index)];
  bool wasCurrent = index == state.current;
  state.pages.erase(state.pages.begin() + index);
  SendMessageW(state.tab, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
  // Keeps the index on the same page: with page 3 shown, removing page 1 makes it 2. When the
  // shown page itself goes, -1 keeps select from notifying or hiding a destroyed window.
  if (state.current > index) --state.current;
  if (wasCurrent) state.current = -1;
  if (page->window) DestroyWindow(page->window);
  releasePage(page);
  // The left neighbour takes over: removing page 2 shows page 1, removing page 0 shows the new
  // page 0.
  if (wasCurrent && !state.pages.empty()) select(sheet, state, index > 0 ? index - 1 : 0, false);
  return true;
}

void paintTitle(HWND sheet, const SheetState& state) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(sheet, &ps);
  RECT client;
  GetClientRect(sheet, &client);
  // Covers the whole client area, which is why WM_ERASEBKGND can report the erasing as done.
  FillRect(dc, &client, GetSysColorBrush(COLOR_STATIC));
  if (!state.title.empty()) {
    RECT strip{client.left + kTitlePadding / 2, 0, client.right, titleHeight(state)};
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_STATICTEXT));
    DrawTextW(dc, state.title.c_str(), static_cast<int>(state.title.size()), &strip,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RECT line{client.left, strip.bottom - 1, client.right, strip.bottom};
    FillRect(dc, &line, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  EndPaint(sheet, &ps);
}

LRESULT handleNotify(HWND sheet, SheetState& state, const NMHDR& header) {
  if (header.hwndFrom != state.tab) return 0;
  if (header.code == TCN_SELCHANGING) {
    // Non-zero keeps the tab: the page left refused.
    return state.ended || notifyPage(sheet, currentPage(state), PSN_KILLACTIVE) != 0;
  }
  if (header.code == TCN_SELCHANGE) {
    // The tab has already moved, and the page left gave its consent in TCN_SELCHANGING, so it is
    // not asked twice. If the new page cannot be made, the tab goes back to the page still shown.
    int chosen = static_cast<int>(SendMessageW(state.tab, TCM_GETCURSEL, 0, 0));
    if (!select(sheet, state, chosen, false)) SendMessageW(state.tab, TCM_SETCURSEL, state.current, 0);
  }
  return 0;
}

// Return is the sheet's OK and Escape its Cancel, unless the control with
// the focus takes the key itself (a multi-line edit, a push button of the
// page); PSBTN_OK or PSBTN_CANCEL, else 0.
int sheetKey(HWND sheet, const MSG& message) {
  if (message.message != WM_KEYDOWN || (message.wParam != VK_RETURN && message.wParam != VK_ESCAPE)) return 0;
  if (message.hwnd != sheet && !IsChild(sheet, message.hwnd)) return 0;
  const auto code = static_cast<UINT>(
      SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message)));
  if (code & DLGC_WANTALLKEYS) return 0;
  // Settled before the button test: on a focused push button Escape still cancels, while Return
  // gives 0 and is left for IsDialogMessageW to press that button.
  if (message.wParam == VK_ESCAPE) return PSBTN_CANCEL;
  return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON) ? 0 : PSBTN_OK;
}

LRESULT sheetMessage(HWND sheet, SheetState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PSM_SETCURSEL: {
      // A page handle in lParam takes precedence over the index in wParam; an unknown handle
      // becomes -1, which select refuses.
      int index = lParam ? indexOf(state, reinterpret_cast<HPROPSHEETPAGE>(lParam)) : static_cast<int>(wParam);
      return select(sheet, state, index, true);
    }
    case PSM_SETCURSELID:
      for (size_t i = 0; i < state.pages.size(); ++i) {
        // Compares pointer values, not text: a template given by integer id matches, a named one
        // just through the same pointer.
        if (state.pages[i]->record()->pszTemplate == reinterpret_cast<LPCWSTR>(lParam)) {
          return select(sheet, state, static_cast<int>(i), true);
        }
      }
      return FALSE;
    case PSM_REMOVEPAGE: {
      int index = lParam ? indexOf(state, reinterpret_cast<HPROPSHEETPAGE>(lParam)) : static_cast<int>(wParam);
      return removePage(sheet, state, index);
    }
    case PSM_ADDPAGE: {
      auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam);
      // A handle listed twice would be released twice when the sheet is destroyed.
      if (!page || indexOf(state, page) >= 0) return FALSE;
      state.pages.push_back(page);
      addTab(state, page, state.pages.size() - 1);
      // Gives an empty sheet its first page. An ended modeless sheet also has -1 here and must
      // keep it, or its program would no longer see that it is over.
      if (state.current < 0 && !state.ended) select(sheet, state, static_cast<int>(state.pages.size()) - 1, false);
      return TRUE;
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED:
    case PSM_CANCELTOCLOSE:
      return 0;
    case PSM_QUERYSIBLINGS:
      for (HPROPSHEETPAGE page : state.pages) {
        if (!page->window) continue;
        if (LRESULT answer = SendMessageW(page->window, PSM_QUERYSIBLINGS, wParam, lParam)) return answer;
      }
      return 0;
    case PSM_APPLY:
      // The same steps as OK, but PSN_APPLY carries 0 and end() is not called, so the sheet stays
      // open.
      return !state.ended && notifyPage(sheet, currentPage(state), PSN_KILLACTIVE) == 0 &&
             apply(sheet, state, false);
    case PSM_PRESSBUTTON:
      if (wParam == PSBTN_OK) return pressOk(sheet, state);
      if (wParam == PSBTN_CANCEL) return pressCancel(sheet, state);
      if (wParam == PSBTN_APPLYNOW) return sheetMessage(sheet, state, PSM_APPLY, 0, 0);
      return FALSE;
    case PSM_SETTITLEW:
      SetWindowTextW(sheet, textOrString(state.instance, reinterpret_cast<LPCWSTR>(lParam)).c_str());
      return 0;
    case PSM_GETTABCONTROL:
      return reinterpret_cast<LRESULT>(state.tab);
    case PSM_ISDIALOGMESSAGE: {
      auto* keyed = reinterpret_cast<LPMSG>(lParam);
      // Comes before IsDialogMessageW, which would treat Return and Escape as the page's own OK
      // and Cancel. The key counts as handled even if a page refuses the button.
      if (int button = sheetKey(sheet, *keyed)) {
        sheetMessage(sheet, state, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
        return TRUE;
      }
      HWND page = currentPage(state);
      return page && IsDialogMessageW(page, keyed);
    }
    case PSM_GETCURRENTPAGEHWND:
      return reinterpret_cast<LRESULT>(currentPage(state));
    case PSM_INDEXTOHWND:
      return wParam < state.pages.size() ? reinterpret_cast<LRESULT>(state.pages[wParam]->window) : 0;
    case PSM_HWNDTOINDEX:
      return indexOfWindow(state, reinterpret_cast<HWND>(wParam));
    case PSM_INDEXTOPAGE:
      return wParam < state.pages.size() ? reinterpret_cast<LRESULT>(state.pages[wParam]) : 0;
    case PSM_PAGETOINDEX:
      return indexOf(state, reinterpret_cast<HPROPSHEETPAGE>(lParam));
    case WM_NOTIFY:
      return lParam ? handleNotify(sheet, state, *reinterpret_cast<const NMHDR*>(lParam)) : 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) pressOk(sheet, state);
      else if (LOWORD(wParam) == IDCANCEL) pressCancel(sheet, state);
      return 0;
    case WM_CLOSE:
      // DefWindowProcW would destroy the window at once. This way a page can refuse, and the
      // destruction is left to the modal loop or the program.
      pressCancel(sheet, state);
      return 0;
    case WM_SIZE:
      layout(sheet, state);
      return 0;
    case WM_SETFOCUS:
      focusInto(sheet, currentPage(state));
      return 0;
    case WM_PAINT:
      paintTitle(sheet, state);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(sheet, message, wParam, lParam);
  }
}

LRESULT sheetProcedure(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = sheetState(sheet);
  if (!state) return DefWindowProcW(sheet, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    {
      std::lock_guard lock(gSheetsMutex);
      gSheets.erase(sheet);
    }
    // The pages' windows went with the sheet's; their handles go now.
    for (HPROPSHEETPAGE page : state->pages) releasePage(page);
    // Left empty so that PropertySheetW finds nothing to release a second time when creation fails
    // after the window existed.
    state->pages.clear();
    return DefWindowProcW(sheet, message, wParam, lParam);
  }
  return sheetMessage(sheet, *state, message, wParam, lParam);
}

void registerSheetClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW info{};
    info.lpfnWndProc = sheetProcedure;
    info.hbrBackground = GetSysColorBrush(COLOR_STATIC);
    info.lpszClassName = kSheetClass;
    RegisterClassW(&info);
  });
}

// Callers compare the result's size with nPages, and a shortfall means failure. Records are all or
// nothing; null handles are skipped and so show up as a shortfall.
std::vector<HPROPSHEETPAGE> takePages(const PROPSHEETHEADERW& header) {
  std::vector<HPROPSHEETPAGE> pages;
  if (header.dwFlags & PSH_PROPSHEETPAGE) {
    // Records of the caller's own size, one after the other.
    const auto* at = reinterpret_cast<const uint8_t*>(header.ppsp);
    for (UINT i = 0; at && i < header.nPages; ++i) {
      const auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(at);
      HPROPSHEETPAGE page = CreatePropertySheetPageW(record);
      if (!page) break;
      pages.push_back(page);
      // Steps by the record's own dwSize, which may differ from the size of PROPSHEETPAGEW here,
      // so indexing ppsp as an array could land inside a record.
      at += record->dwSize;
    }
    if (pages.size() != header.nPages) {
      for (HPROPSHEETPAGE page : pages) releasePage(page);
      pages.clear();
      SetLastError(ERROR_INVALID_PARAMETER);
    }
  } else {
    for (UINT i = 0; header.phpage && i < header.nPages; ++i) {
      if (header.phpage[i]) pages.push_back(header.phpage[i]);
    }
  }
  return pages;
}

// A title that matches no page, or an index out of range, falls back to the first page: nStartPage
// 5 with 3 pages gives 0.
int startPage(const PROPSHEETHEADERW& header, const SheetState& state) {
  if (header.dwFlags & PSH_USEPSTARTPAGE) {
    std::u16string wanted = textOrString(header.hInstance, header.pStartPage);
    for (size_t i = 0; i < state.pages.size(); ++i) {
      if (pageTitle(state.pages[i]) == wanted) return static_cast<int>(i);
    }
    return 0;
  }
  return header.nStartPage < state.pages.size() ? static_cast<int>(header.nStartPage) : 0;
}

// The sheet's frame: inside its parent for a child sheet, else the screen
// below the title bar.
RECT frameFor(DWORD style, HWND parent) {
  RECT r{};
  if ((style & WS_CHILD) && parent) {
    GetClientRect(parent, &r);
    return r;
  }
  int top = GetSystemMetrics(SM_CYCAPTION);
  return {0, top, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

HWND createSheet(const PROPSHEETHEADERW& header, std::shared_ptr<SheetState> state) {
  registerSheetClass();
  DLGTEMPLATE frame{};
  frame.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  frame.dwExtendedStyle = 0x80000000u;  // the title bar's OK button
  auto callback = (header.dwFlags & PSH_USECALLBACK) ? header.pfnCallback : nullptr;
  int version = callback ? callback(nullptr, PSCB_GETVERSION, 0) : 0;
  // The callback may change the styles in frame, so they are read after this call.
  if (callback) callback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(&frame));
  RECT place = frameFor(frame.style, header.hwndParent);
  std::u16string caption = textOrString(header.hInstance, header.pszCaption);
  // WS_VISIBLE is held back until the tabs, the layout and the first page are ready.
  HWND sheet = CreateWindowExW(frame.dwExtendedStyle, kSheetClass, caption.c_str(), frame.style & ~WS_VISIBLE,
                               place.left, place.top, place.right - place.left, place.bottom - place.top,
                               header.hwndParent, nullptr, header.hInstance, nullptr);
  if (!sheet) return nullptr;
  {
    std::lock_guard lock(gSheetsMutex);
    // From here on the window procedure finds the state; messages sent during the creation above
    // went to DefWindowProcW.
    gSheets[sheet] = state;
  }
  state->tab = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, sheet,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(PSH_TABCONTROL_ID)), header.hInstance,
                               nullptr);
  if (!state->tab) {
    DestroyWindow(sheet);
    return nullptr;
  }
  SendMessageW(state->tab, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), FALSE);
  for (size_t i = 0; i < state->pages.size(); ++i) addTab(*state, state->pages[i], i);
  if (callback) {
    callback(sheet, PSCB_INITIALIZED, 0);
    // The callback may have destroyed the sheet. The state is still there, since this function
    // holds a shared pointer to it.
    if (version >= kTitledSheetVersion && IsWindow(sheet)) {
      WCHAR text[PSH_TITLE_MAX + 1] = {};
      callback(sheet, PSCB_GETTITLE, reinterpret_cast<LPARAM>(text));
      text[PSH_TITLE_MAX] = u'\0';
      state->title = text;
      // A callback that ignores PSCB_GETLINKTEXT must leave an empty text, or the title would turn
      // up again as the link.
      std::fill(std::begin(text), std::end(text), u'\0');
      callback(sheet, PSCB_GETLINKTEXT, reinterpret_cast<LPARAM>(text));
      text[PSH_TITLE_MAX] = u'\0';
      if (text[0] && IsWindow(sheet)) {
        state->link = createSheetLink(sheet, kLinkTextId, text, header.hInstance);
      }
    }
  }
  if (!IsWindow(sheet)) return nullptr;
  layout(sheet, *state);
  // The first page that lets itself be made is shown.
  int start = startPage(header, *state);
  // With start 2 of 3 pages the tries run 2, 0, 1. If none can be made, the sheet opens without a
  // current page.
  for (size_t tried = 0; tried < state->pages.size(); ++tried) {
    if (select(sheet, *state, static_cast<int>((start + tried) % state->pages.size()), false)) break;
  }
  if (frame.style & WS_VISIBLE) ShowWindow(sheet, SW_SHOW);
  focusInto(sheet, currentPage(*state));
  return sheet;
}

INT_PTR runModal(HWND sheet, HWND parent, const std::shared_ptr<SheetState>& state) {
  // Remembered so that a parent already disabled by someone else is not enabled at the end.
  bool parentWasEnabled = parent && IsWindowEnabled(parent);
  if (parentWasEnabled) EnableWindow(parent, FALSE);
  ShowWindow(sheet, SW_SHOW);
  MSG message;
  while (!state->ended && IsWindow(sheet)) {
    // A test's responder takes its turn whenever the sheet waits for input.
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      std::u16string caption(static_cast<size_t>(GetWindowTextLengthW(sheet)) + 1, u'\0');
      caption.resize(static_cast<size_t>(GetWindowTextW(sheet, caption.data(), static_cast<int>(caption.size()))));
      // Captures the shared pointer by value, so the state exists for as long as the request's
      // callback does.
      hdk::ModalDialogRequest request{sheet, parent, 0, caption, [state](INT_PTR value) {
                                        state->ended = true;
                                        state->result = value;
                                      }};
      // Goes back to the loop's test instead of blocking in GetMessageW, since the responder may
      // have ended the sheet.
      if (hdk::offerModalDialog(request)) continue;
    }
    if (!GetMessageW(&message, nullptr, 0, 0)) {
      // The program is ending: its own loop sees the quit.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (!SendMessageW(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&message))) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // Done before the sheet is destroyed: Windows does not activate a disabled parent and would turn
  // to another window.
  if (parentWasEnabled) EnableWindow(parent, TRUE);
  if (IsWindow(sheet)) DestroyWindow(sheet);
  // A sheet destroyed without OK or Cancel, or cut short by WM_QUIT, counts as cancelled.
  return state->ended ? state->result : 0;
}

}  // namespace
}  // namespace hdk::user::controls

INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header) {
  using namespace hdk::user::controls;
  if (!header || header->dwSize < sizeof(PROPSHEETHEADERW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  auto state = std::make_shared<SheetState>();
  state->pages = takePages(*header);
  if (state->pages.size() != header->nPages) {
    for (HPROPSHEETPAGE page : state->pages) releasePage(page);
    // A modeless sheet's result is a window handle, so its failure is 0; a modal one needs -1,
    // because 0 means Cancel.
    return header->dwFlags & PSH_MODELESS ? 0 : -1;
  }
  state->instance = header->hInstance;
  state->modeless = header->dwFlags & PSH_MODELESS;
  HWND sheet = createSheet(*header, state);
  if (!sheet) {
    // Handles the sheet did not take stay the caller's; records it copied go.
    if (header->dwFlags & PSH_PROPSHEETPAGE) {
      for (HPROPSHEETPAGE page : state->pages) releasePage(page);
    }
    return state->modeless ? 0 : -1;
  }
  // The map keeps the state alive after this return, until the program destroys the window.
  if (state->modeless) return reinterpret_cast<INT_PTR>(sheet);
  return runModal(sheet, header->hwndParent, state);
}
