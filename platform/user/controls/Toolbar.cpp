// The toolbar control ("ToolbarWindow32"): its buttons and the TB_ messages.
#include "Toolbar.h"

#include <algorithm>

#include "win32/input.h"
#include "win32/paint.h"

namespace hdk::user::controls {
namespace {

constexpr LRESULT kNotFound = -1;

// Separators are passed over even when their command number matches. When two buttons share a
// command, the first one answers.
int indexOf(const ToolbarState& state, WPARAM command) {
  for (size_t i = 0; i < state.buttons.size(); ++i) {
    if (!(state.buttons[i].style & TBSTYLE_SEP) && state.buttons[i].command == static_cast<int>(command)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The pointer leads into state.buttons, so it holds until a button is added or deleted.
ToolbarButton* byCommand(ToolbarState& state, WPARAM command) {
  int index = indexOf(state, command);
  return index < 0 ? nullptr : &state.buttons[static_cast<size_t>(index)];
}

// iString: a small number picks a text added with TB_ADDSTRING, a larger one
// points at the text itself.
std::u16string textOf(const ToolbarState& state, INT_PTR string) {
  // The table is tried first. With three strings added, 0 to 2 pick one, while -1 or 3 gives empty
  // text.
  if (string >= 0 && static_cast<size_t>(string) < state.strings.size()) return state.strings[static_cast<size_t>(string)];
  if (string > 0xFFFF) return reinterpret_cast<const char16_t*>(string);
  return {};
}

// The text is looked up and copied now, so strings must be added before the buttons that name them
// by number; strings added later do not change existing buttons.
ToolbarButton fromStruct(const ToolbarState& state, const TBBUTTON& in) {
  ToolbarButton button;
  button.image = in.iBitmap;
  button.command = in.idCommand;
  button.state = in.fsState;
  button.style = in.fsStyle;
  button.data = in.dwData;
  button.text = textOf(state, in.iString);
  return button;
}

// Changes one state bit of the button with this command and leaves its other bits alone; FALSE
// when no button has the command.
LRESULT setBit(HWND toolbar, ToolbarState& state, WPARAM command, BYTE bit, bool on) {
  ToolbarButton* button = byCommand(state, command);
  if (!button) return FALSE;
  button->state = static_cast<BYTE>(on ? (button->state | bit) : (button->state & ~bit));
  InvalidateRect(toolbar, nullptr, TRUE);
  return TRUE;
}

LRESULT hasBit(ToolbarState& state, WPARAM command, BYTE bit) {
  ToolbarButton* button = byCommand(state, command);
  return button && (button->state & bit) ? TRUE : FALSE;
}

// Returns the number of the strip's first image, which buttons then count from, or -1 when there
// is no bitmap.
LRESULT addBitmap(ToolbarState& state, WPARAM count, const TBADDBITMAP* add) {
  if (!add || count == 0) return kNotFound;
  ImageStrip strip;
  if (add->hInst) {
    // A strip loaded before from the same resource is given again: a window
    // that changes its bar's buttons back and forth does not pile up copies.
    for (const ImageStrip& earlier : state.strips) {
      // The count must match too, since it fixes how many image numbers the strip takes; the same
      // resource with another count becomes a new strip.
      if (earlier.instance == add->hInst && earlier.resource == add->nID && earlier.count == static_cast<int>(count)) {
        return earlier.first;
      }
    }
    strip.bitmap = LoadBitmapW(add->hInst, reinterpret_cast<LPCWSTR>(add->nID));
    strip.owned = true;
    strip.instance = add->hInst;
    strip.resource = add->nID;
  } else {
    // With no module, nID is itself a bitmap handle. It stays the caller's and must outlive its
    // use by the bar, so it is not marked as owned.
    strip.bitmap = reinterpret_cast<HBITMAP>(add->nID);
  }
  if (!strip.bitmap) return kNotFound;
  strip.count = static_cast<int>(count);
  // Image numbers run on from strip to strip: after strips of 15 and 4 images, which start at 0
  // and 15, the next starts at 19.
  strip.first = state.strips.empty() ? 0 : state.strips.back().first + state.strips.back().count;
  state.strips.push_back(strip);
  return strip.first;
}

// Takes either a string id in a module or, when `instance` is 0, a list of texts in memory. The
// result is the number of the first string added.
LRESULT addStrings(HWND toolbar, ToolbarState& state, WPARAM instance, LPARAM strings) {
  LRESULT first = static_cast<LRESULT>(state.strings.size());
  if (instance) {
    const char16_t* text = nullptr;
    // A buffer size of 0 makes LoadStringW return a pointer to the resource text, which has no
    // closing zero; the string is therefore built from its length.
    int length = LoadStringW(reinterpret_cast<HINSTANCE>(instance), static_cast<UINT>(strings),
                             reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0) return kNotFound;
    state.strings.emplace_back(text, static_cast<size_t>(length));
    return first;
  }
  const auto* p = reinterpret_cast<const char16_t*>(strings);
  if (!p) return kNotFound;
  // An empty string ends the list. "Cut", "Copy" and then an empty one add two entries, with p
  // moving on 4 and then 5 units, so a list without that last zero would be read past its end.
  while (*p) {
    std::u16string text(p);
    p += text.size() + 1;
    state.strings.push_back(std::move(text));
  }
  (void)toolbar;
  return first;
}

// Fills in the fields named by dwMask and returns the button's index, not TRUE; index 0 is
// therefore a success and -1 the failure.
LRESULT getButtonInfo(ToolbarState& state, WPARAM command, TBBUTTONINFOW* info) {
  int index = indexOf(state, command);
  if (index < 0 || !info) return kNotFound;
  const ToolbarButton& button = state.buttons[static_cast<size_t>(index)];
  if (info->dwMask & TBIF_COMMAND) info->idCommand = button.command;
  if (info->dwMask & TBIF_IMAGE) info->iImage = button.image;
  if (info->dwMask & TBIF_STATE) info->fsState = button.state;
  if (info->dwMask & TBIF_STYLE) info->fsStyle = button.style;
  if (info->dwMask & TBIF_LPARAM) info->lParam = button.data;
  if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0) {
    // cchText counts the closing zero: with 5, "Search" is cut to "Sear" plus the zero.
    size_t copied = std::min<size_t>(button.text.size(), static_cast<size_t>(info->cchText) - 1);
    std::copy_n(button.text.begin(), copied, info->pszText);
    info->pszText[copied] = 0;
  }
  return index;
}

// Fields not named in dwMask keep their values. Unlike a button's iString, pszText is always read
// as a pointer to text and never as a string number.
LRESULT setButtonInfo(HWND toolbar, ToolbarState& state, WPARAM command, const TBBUTTONINFOW* info) {
  ToolbarButton* button = byCommand(state, command);
  if (!button || !info) return FALSE;
  if (info->dwMask & TBIF_IMAGE) button->image = info->iImage;
  if (info->dwMask & TBIF_STATE) button->state = info->fsState;
  if (info->dwMask & TBIF_STYLE) button->style = info->fsStyle;
  if (info->dwMask & TBIF_LPARAM) button->data = info->lParam;
  if ((info->dwMask & TBIF_TEXT) && info->pszText) button->text = info->pszText;
  // The button was found by its old command; from here on, messages must use the new one.
  if (info->dwMask & TBIF_COMMAND) button->command = info->idCommand;
  InvalidateRect(toolbar, nullptr, TRUE);
  return TRUE;
}

// A child toolbar lies along its parent's top or bottom edge unless its
// styles keep it where it is.
void autoSize(HWND toolbar, const ToolbarState& state) {
  DWORD style = styleOf(toolbar);
  HWND parent = GetParent(toolbar);
  // Command bars, top-level bars and bars styled to keep their size or place are left as they are.
  if (state.commandBar || !parent || !(style & WS_CHILD) || (style & (CCS_NORESIZE | CCS_NOPARENTALIGN))) return;
  RECT client;
  GetClientRect(parent, &client);
  // Two pixels are added unless CCS_NODIVIDER is set: buttons 24 high give a bar of 26, which in a
  // parent 320 high starts at 294 when it lies at the bottom.
  int height = state.buttonSize.cy + ((style & CCS_NODIVIDER) ? 0 : 2);
  // CCS_BOTTOM is made of several bits, one shared with CCS_TOP, so testing for a nonzero result
  // would take a top bar for a bottom one.
  int top = (style & CCS_BOTTOM) == CCS_BOTTOM ? client.bottom - height : 0;
  MoveWindow(toolbar, 0, top, client.right, height, TRUE);
}

// Relies on layoutButtons giving one rectangle per button in the same order, since the index is
// used for both. Separators and gaps give -1.
int buttonAt(HWND toolbar, const ToolbarState& state, POINT point) {
  std::vector<RECT> rects = layoutButtons(toolbar, state);
  for (size_t i = 0; i < rects.size(); ++i) {
    if (PtInRect(&rects[i], point) && !(state.buttons[i].style & TBSTYLE_SEP)) return static_cast<int>(i);
  }
  return -1;
}

bool pressable(const ToolbarButton& button) {
  return (button.state & TBSTATE_ENABLED) && !(button.state & (TBSTATE_INDETERMINATE | TBSTATE_HIDDEN)) &&
         !(button.style & TBSTYLE_SEP);
}

// A press is remembered in state.pressed and takes the capture; it counts when the pen is lifted
// over the same button. Sliding off before lifting cancels it.
LRESULT penMessage(HWND toolbar, ToolbarState& state, UINT message, LPARAM lParam) {
  // The coordinates are signed, because under capture the pen may be left of or above the bar.
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  int hit = buttonAt(toolbar, state, point);
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    if (hit < 0 || !pressable(state.buttons[static_cast<size_t>(hit)])) return 0;
    if (state.buttons[static_cast<size_t>(hit)].style & TBSTYLE_DROPDOWN) {
      // A drop-down opens at once, as menus do under the stylus.
      pressButton(toolbar, state, hit);
      return 0;
    }
    state.pressed = hit;
    SetCapture(toolbar);
    InvalidateRect(toolbar, nullptr, TRUE);
    return 0;
  }
  if (state.pressed < 0) return 0;
  if (message == WM_LBUTTONUP) {
    // Kept in a local because ReleaseCapture sends WM_CAPTURECHANGED, whose handler sets
    // state.pressed to -1.
    int pressed = state.pressed;
    state.pressed = -1;
    if (GetCapture() == toolbar) ReleaseCapture();
    InvalidateRect(toolbar, nullptr, TRUE);
    // Comes last: the owner may change or destroy the bar while it handles the command, so `state`
    // must not be used afterwards.
    if (hit == pressed) pressButton(toolbar, state, hit);
  }
  return 0;
}

LRESULT handle(HWND toolbar, ToolbarState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (fontMessage(toolbar, state, message, wParam, result)) return result;
  switch (message) {
    case WM_PAINT:
      paintToolbar(toolbar, state);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      return penMessage(toolbar, state, message, lParam);
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      state.pressed = -1;
      // A cancelled press lets the pen go, or every later tap would come here.
      if (message == WM_CANCELMODE && GetCapture() == toolbar) ReleaseCapture();
      InvalidateRect(toolbar, nullptr, TRUE);
      return 0;
    // These five messages take a command in wParam, not an index, and on or off in the low word of
    // lParam.
    case TB_ENABLEBUTTON: return setBit(toolbar, state, wParam, TBSTATE_ENABLED, LOWORD(lParam) != 0);
    case TB_CHECKBUTTON: return setBit(toolbar, state, wParam, TBSTATE_CHECKED, LOWORD(lParam) != 0);
    case TB_PRESSBUTTON: return setBit(toolbar, state, wParam, TBSTATE_PRESSED, LOWORD(lParam) != 0);
    case TB_HIDEBUTTON: return setBit(toolbar, state, wParam, TBSTATE_HIDDEN, LOWORD(lParam) != 0);
    case TB_INDETERMINATE: return setBit(toolbar, state, wParam, TBSTATE_INDETERMINATE, LOWORD(lParam) != 0);
    case TB_ISBUTTONENABLED: return hasBit(state, wParam, TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED: return hasBit(state, wParam, TBSTATE_CHECKED);
    case TB_ISBUTTONPRESSED: return hasBit(state, wParam, TBSTATE_PRESSED);
    case TB_ISBUTTONHIDDEN: return hasBit(state, wParam, TBSTATE_HIDDEN);
    case TB_ISBUTTONINDETERMINATE: return hasBit(state, wParam, TBSTATE_INDETERMINATE);
    case TB_SETSTATE: {
      ToolbarButton* button = byCommand(state, wParam);
      if (!button) return FALSE;
      // Replaces all the state bits at once, so bits the sender leaves out are cleared,
      // TBSTATE_ENABLED among them.
      button->state = static_cast<BYTE>(LOWORD(lParam));
      InvalidateRect(toolbar, nullptr, TRUE);
      return TRUE;
    }
    case TB_GETSTATE: {
      ToolbarButton* button = byCommand(state, wParam);
      return button ? button->state : kNotFound;
    }
    case TB_ADDBITMAP:
      return addBitmap(state, wParam, reinterpret_cast<const TBADDBITMAP*>(lParam));
    case TB_ADDBUTTONSW:
    case TB_INSERTBUTTONW: {
      const auto* in = reinterpret_cast<const TBBUTTON*>(lParam);
      if (!in) return FALSE;
      if (message == TB_ADDBUTTONSW) {
        // Here wParam is the number of structures in the array; for TB_INSERTBUTTONW it is a
        // position and lParam points to a single button.
        for (WPARAM i = 0; i < wParam; ++i) state.buttons.push_back(fromStruct(state, in[i]));
      } else {
        // A position past the end appends: with four buttons, 9 becomes 4.
        size_t at = std::min<size_t>(wParam, state.buttons.size());
        state.buttons.insert(state.buttons.begin() + static_cast<ptrdiff_t>(at), fromStruct(state, *in));
      }
      InvalidateRect(toolbar, nullptr, TRUE);
      return TRUE;
    }
    case TB_DELETEBUTTON:
      // wParam is a position here, not a command, so separators can be deleted too.
      if (wParam >= state.buttons.size()) return FALSE;
      state.buttons.erase(state.buttons.begin() + static_cast<ptrdiff_t>(wParam));
      InvalidateRect(toolbar, nullptr, TRUE);
      return TRUE;
    case TB_GETBUTTON: {
      auto* out = reinterpret_cast<TBBUTTON*>(lParam);
      if (wParam >= state.buttons.size() || !out) return FALSE;
      // The text is not handed back: iString is set to -1, and TB_GETBUTTONINFOW is the way to
      // read it.
      const ToolbarButton& button = state.buttons[wParam];
      *out = TBBUTTON{button.image, button.command, button.state, button.style, {}, button.data, -1};
      return TRUE;
    }
    case TB_BUTTONCOUNT:
      return static_cast<LRESULT>(state.buttons.size());
    case TB_COMMANDTOINDEX:
      return indexOf(state, wParam);
    case TB_GETITEMRECT:
    case TB_GETRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      // TB_GETRECT names the button by command and TB_GETITEMRECT by position; an unknown command
      // gives -1, which is refused below.
      int index = message == TB_GETRECT ? indexOf(state, wParam) : static_cast<int>(wParam);
      std::vector<RECT> rects = layoutButtons(toolbar, state);
      if (!out || index < 0 || static_cast<size_t>(index) >= rects.size()) return FALSE;
      *out = rects[static_cast<size_t>(index)];
      return TRUE;
    }
    case TB_BUTTONSTRUCTSIZE:
      return 0;
    case TB_SETBUTTONSIZE:
      // The low word is the width and the high word the height. The window itself keeps its size
      // until TB_AUTOSIZE arrives.
      state.buttonSize = SIZE{LOWORD(lParam), HIWORD(lParam)};
      return TRUE;
    case TB_SETBITMAPSIZE:
      state.bitmapSize = SIZE{LOWORD(lParam), HIWORD(lParam)};
      return TRUE;
    case TB_GETBUTTONSIZE:
      return MAKELONG(state.buttonSize.cx, state.buttonSize.cy);
    case TB_AUTOSIZE:
      autoSize(toolbar, state);
      return 0;
    case TB_SETSTYLE:
      // Replaces the whole window style, so the sender must include bits such as WS_CHILD and
      // WS_VISIBLE to keep them.
      SetWindowLongW(toolbar, GWL_STYLE, static_cast<LONG>(lParam));
      return 0;
    case TB_GETSTYLE:
      return static_cast<LRESULT>(styleOf(toolbar));
    case TB_GETBUTTONINFOW:
      return getButtonInfo(state, wParam, reinterpret_cast<TBBUTTONINFOW*>(lParam));
    case TB_SETBUTTONINFOW:
      return setButtonInfo(toolbar, state, wParam, reinterpret_cast<const TBBUTTONINFOW*>(lParam));
    case TB_ADDSTRINGW:
      return addStrings(toolbar, state, wParam, lParam);
    default:
      return DefWindowProcW(toolbar, message, wParam, lParam);
  }
}

}  // namespace

ToolbarState::~ToolbarState() {
  // Bitmaps passed in as handles stay with their callers. A reused strip gets no second entry in
  // addBitmap, so a loaded bitmap is deleted once.
  for (const ImageStrip& strip : strips) {
    if (strip.owned) DeleteObject(strip.bitmap);
  }
  if (ownsMenuBarMenu && menuBarMenu) DestroyMenu(menuBarMenu);
}

ToolbarState* toolbarState(HWND toolbar) { return stateOf<ToolbarState>(toolbar); }

LRESULT toolbarProcedure(HWND toolbar, UINT message, WPARAM wParam, LPARAM lParam) {
  return withState<ToolbarState>(toolbar, message, wParam, lParam, handle);
}

// Carries out a completed press: switches a check button, then opens a drop-down or sends the
// command. `index` must be a valid position, as it is not checked here.
void pressButton(HWND toolbar, ToolbarState& state, int index) {
  ToolbarButton& button = state.buttons[static_cast<size_t>(index)];
  HWND target = state.commandTarget ? state.commandTarget : GetParent(toolbar);
  int command = button.command;
  if (button.style & TBSTYLE_CHECK) {
    // The state changes before the owner is told, so a handler that asks TB_ISBUTTONCHECKED sees
    // the new value.
    button.state ^= TBSTATE_CHECKED;
    if ((button.style & TBSTYLE_GROUP) && (button.state & TBSTATE_CHECKED)) {
      // The other checks of the same run of group buttons come off.
      for (int step : {-1, 1}) {
        // Walks away from the button in both directions, never touching the button itself. With a
        // separator at 0 and 4 and group buttons at 1 to 3, pressing 2 clears 1 and 3 and stops at
        // the separators.
        for (int i = index + step; i >= 0 && static_cast<size_t>(i) < state.buttons.size(); i += step) {
          ToolbarButton& other = state.buttons[static_cast<size_t>(i)];
          // TBSTYLE_CHECKGROUP combines the check and group bits; a button lacking either one ends
          // the run.
          if ((other.style & TBSTYLE_CHECKGROUP) != TBSTYLE_CHECKGROUP) break;
          other.state &= static_cast<BYTE>(~TBSTATE_CHECKED);
        }
      }
    }
    InvalidateRect(toolbar, nullptr, TRUE);
  }
  if (button.style & TBSTYLE_DROPDOWN) {
    auto menu = reinterpret_cast<HMENU>(button.data);
    // A program may keep any value in a button's data, so it is used as a menu just when IsMenu
    // agrees; otherwise the owner gets TBN_DROPDOWN.
    if (button.data && IsMenu(menu)) {
      // Above the button, from its left edge; the choice goes to the owner.
      RECT r = layoutButtons(toolbar, state)[static_cast<size_t>(index)];
      // The 0 is the bar's top edge, where TPM_BOTTOMALIGN rests the bottom of the menu.
      POINT corner{r.left, 0};
      ClientToScreen(toolbar, &corner);
      state.pressed = index;
      InvalidateRect(toolbar, nullptr, TRUE);
      // Paints the pressed look at once, because TrackPopupMenu does not return until the menu
      // closes.
      UpdateWindow(toolbar);
      TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_BOTTOMALIGN, corner.x, corner.y, 0, target, nullptr);
      // Messages handled while the menu was open may have destroyed the bar, so the state is
      // looked up again; `state` and `button` may no longer exist.
      if (ToolbarState* after = toolbarState(toolbar)) {
        after->pressed = -1;
        InvalidateRect(toolbar, nullptr, TRUE);
      }
      return;
    }
    NMTOOLBARW notice{};
    notice.hdr = NMHDR{toolbar, static_cast<UINT_PTR>(GetDlgCtrlID(toolbar)), TBN_DROPDOWN};
    notice.iItem = command;
    notice.tbButton = TBBUTTON{button.image, command, button.state, button.style, {}, button.data, -1};
    SendMessageW(target, WM_NOTIFY, notice.hdr.idFrom, reinterpret_cast<LPARAM>(&notice));
    // A drop-down ends here, so its owner gets the notice but no WM_COMMAND for the press.
    return;
  }
  SendMessageW(target, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), reinterpret_cast<LPARAM>(toolbar));
}

}  // namespace hdk::user::controls
