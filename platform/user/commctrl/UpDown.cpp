// The up-down control: two arrows that step a position within a range. With
// a buddy window (UDS_AUTOBUDDY takes the control made just before it) it
// sits beside the buddy and, with UDS_SETBUDDYINT, shows the position there
// as a number. The parent may refuse a step (UDN_DELTAPOS answered TRUE) and
// hears of each with WM_VSCROLL (WM_HSCROLL when horizontal).
#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "../WindowManager.h"
#include "CommonControl.h"

namespace hdk::user::commctrl {
namespace {

// lower may be above upper, as in the default range, so bounds are taken through low and high. The
// order of the pair decides which way an up step goes.
struct UpDownState : ControlState {
  int lower = 100;  // the control's own default range runs from 100 down to 0
  int upper = 0;
  int position = 0;
  HWND buddy = nullptr;
  int pressed = 0;  // +1 up arrow, -1 down arrow
};

bool horizontal(HWND control) { return styleOf(control) & UDS_HORZ; }

// Builds the text from the last digit forward. A comma goes in before the fourth and seventh
// digits from the right, so 1234567 becomes 1,234,567. Negating as unsigned keeps the smallest int
// from overflowing, and the do loop writes one digit for zero.
std::u16string numberText(int value, bool thousands) {
  std::u16string digits;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  int count = 0;
  do {
    if (thousands && count > 0 && count % 3 == 0) digits.insert(digits.begin(), u',');
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
    ++count;
  } while (magnitude);
  if (value < 0) digits.insert(digits.begin(), u'-');
  return digits;
}

// The buddy's text as a number; false when it is none.
bool readBuddy(HWND buddy, int& value) {
  // Commas are dropped wherever they stand, so "1,234" reads as 1234. Empty text, a lone minus and
  // any other character fail, and value is then left untouched.
  std::u16string text = windowText(buddy);
  std::u16string digits;
  for (char16_t c : text) {
    if (c != u',') digits += c;
  }
  if (digits.empty()) return false;
  size_t i = 0;
  bool negative = digits[0] == u'-';
  if (negative) i = 1;
  if (i == digits.size()) return false;
  long long number = 0;
  for (; i < digits.size(); ++i) {
    // The limit is tested before the next digit goes in: 100000000 may still take one, so the
    // largest result is 1000000009, which fits an int.
    if (digits[i] < u'0' || digits[i] > u'9' || number > 100000000) return false;
    number = number * 10 + (digits[i] - u'0');
  }
  value = static_cast<int>(negative ? -number : number);
  return true;
}

int low(const UpDownState& s) { return std::min(s.lower, s.upper); }
int high(const UpDownState& s) { return std::max(s.lower, s.upper); }

void showInBuddy(HWND control, const UpDownState& s) {
  if (!s.buddy || !(styleOf(control) & UDS_SETBUDDYINT)) return;
  SetWindowTextW(s.buddy, numberText(s.position, !(styleOf(control) & UDS_NOTHOUSANDS)).c_str());
}

// What the user typed wins over the stored position. With the range 1 to 99, a typed 150 becomes
// 99; text that is no number leaves the position alone.
void syncFromBuddy(HWND control, UpDownState& s) {
  int value = 0;
  if (s.buddy && (styleOf(control) & UDS_SETBUDDYINT) && readBuddy(s.buddy, value)) {
    s.position = std::clamp(value, low(s), high(s));
  }
}

// With UDS_ARROWKEYS the buddy's up and down keys step the control: the
// buddy's procedure is wrapped while it is the buddy.
struct Wrapped {
  WNDPROC original;
  HWND upDown;
};
std::mutex wrappedMutex;
std::map<HWND, Wrapped>& wrappedBuddies() {
  // Never deleted, so a buddy's procedure that runs while the program exits still finds the map.
  static auto* buddies = new std::map<HWND, Wrapped>;
  return *buddies;
}

LRESULT buddyProcedure(HWND buddy, UINT message, WPARAM wParam, LPARAM lParam) {
  Wrapped wrapped{};
  {
    // The entry is copied and the lock dropped before a call goes out. A step writes the buddy's
    // text, which sends a message back into this procedure, and one thread must not lock a
    // std::mutex twice.
    std::lock_guard lock(wrappedMutex);
    auto found = wrappedBuddies().find(buddy);
    if (found == wrappedBuddies().end()) return DefWindowProcW(buddy, message, wParam, lParam);
    wrapped = found->second;
    // The window's last message. The entry goes so that a later window with the same handle is not
    // taken for this one; the copy still carries the message to the original procedure.
    if (message == WM_NCDESTROY) wrappedBuddies().erase(found);
  }
  if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(wrapped.upDown)) {
    SendMessageW(wrapped.upDown, WM_KEYDOWN, wParam, lParam);
    return 0;
  }
  if (message == WM_KEYUP && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(wrapped.upDown)) {
    SendMessageW(wrapped.upDown, WM_KEYUP, wParam, lParam);
    return 0;
  }
  return CallWindowProcW(wrapped.original, buddy, message, wParam, lParam);
}

void unwrap(HWND buddy) {
  std::lock_guard lock(wrappedMutex);
  auto found = wrappedBuddies().find(buddy);
  if (found == wrappedBuddies().end()) return;
  SetWindowLongPtrW(buddy, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.original));
  wrappedBuddies().erase(found);
}

void wrap(HWND buddy, HWND upDown) {
  std::lock_guard lock(wrappedMutex);
  // Wrapping twice would record buddyProcedure as its own original, and each message would call it
  // without end. An existing entry stays as it is, with the up-down it names.
  if (wrappedBuddies().count(buddy)) return;
  auto original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(buddy, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&buddyProcedure)));
  wrappedBuddies()[buddy] = Wrapped{original, upDown};
}

// Places the control at the buddy's side, the buddy narrowed to make room.
void attach(HWND control, UpDownState& s, HWND buddy) {
  if (s.buddy && s.buddy != buddy) unwrap(s.buddy);
  s.buddy = buddy;
  if (buddy && (styleOf(control) & UDS_ARROWKEYS)) wrap(buddy, control);
  DWORD style = styleOf(control);
  if (!buddy || !(style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT))) return;
  RECT mine, other;
  GetWindowRect(control, &mine);
  GetWindowRect(buddy, &other);
  POINT topLeft{other.left, other.top};
  // MoveWindow wants a child's place in its parent's client coordinates, while GetWindowRect gives
  // the screen's.
  ScreenToClient(GetParent(control), &topLeft);
  int width = mine.right - mine.left;
  // The pair together keeps the buddy's old width: a buddy of 60 with a control of 16 shrinks to
  // 44, and the control takes the other 16.
  int buddyWidth = std::max(0, static_cast<int>(other.right - other.left) - width);
  int height = other.bottom - other.top;
  if (style & UDS_ALIGNRIGHT) {
    MoveWindow(buddy, topLeft.x, topLeft.y, buddyWidth, height, TRUE);
    MoveWindow(control, topLeft.x + buddyWidth, topLeft.y, width, height, TRUE);
  } else {
    MoveWindow(control, topLeft.x, topLeft.y, width, height, TRUE);
    MoveWindow(buddy, topLeft.x + width, topLeft.y, buddyWidth, height, TRUE);
  }
}

// Takes the child listed just before control, or null when control is first.
HWND previousSibling(HWND control) {
  HWND found = nullptr;
  for (HWND child : WindowManager::instance().childrenOf(GetParent(control))) {
    if (child == control) break;
    found = child;
  }
  return found;
}

// Takes a typed number first, asks the parent, then stores, shows and tells. With the default
// range of 100 down to 0, an up step has delta -1. A refusal returns before the step is made,
// though a number typed in the buddy has been taken by then.
void step(HWND control, UpDownState& s, int direction) {
  syncFromBuddy(control, s);
  // "Up" moves toward the upper end, whichever way the range runs.
  int delta = s.upper >= s.lower ? direction : -direction;
  NMUPDOWN record{};
  record.iPos = s.position;
  record.iDelta = delta;
  if (sendNotify(control, UDN_DELTAPOS, record)) return;
  int next = s.position + record.iDelta;
  // With UDS_WRAP and the range 1 to 3, a step up from 3 gives 4 and so 1, and a step down from 1
  // gives 0 and so 3. A value wrapped by the first line lies in the range, so the second leaves it
  // alone.
  if (next > high(s)) next = (styleOf(control) & UDS_WRAP) ? low(s) : high(s);
  if (next < low(s)) next = (styleOf(control) & UDS_WRAP) ? high(s) : low(s);
  s.position = next;
  showInBuddy(control, s);
  HWND parent = GetParent(control);
  if (parent) {
    UINT message = horizontal(control) ? WM_HSCROLL : WM_VSCROLL;
    SendMessageW(parent, message, MAKEWPARAM(SB_THUMBPOSITION, s.position), reinterpret_cast<LPARAM>(control));
  }
}

void paint(HWND control, const UpDownState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  RECT client;
  GetClientRect(control, &client);
  bool h = horizontal(control);
  RECT first = client, second = client;
  if (h) {
    // One middle for both halves leaves no gap, and WM_LBUTTONDOWN splits the client area at the
    // same point.
    first.right = second.left = (client.left + client.right) / 2;
  } else {
    first.bottom = second.top = (client.top + client.bottom) / 2;
  }
  HBRUSH mark = GetSysColorBrush(COLOR_BTNTEXT);
  for (int i = 0; i < 2; ++i) {
    const RECT& r = i == 0 ? first : second;
    bool pressed = (i == 0 && s.pressed > 0) || (i == 1 && s.pressed < 0);
    FillRect(dc, &r, GetSysColorBrush(pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    controls::drawFrame(dc, r, GetSysColor(COLOR_WINDOWFRAME));
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Three slices one pixel thick and 1, 3 and 5 long make the triangle. For the up arrow k = 0
    // is the tip at cy - 1 and k = 2 the base at cy + 1; the down arrow is mirrored.
    for (int k = 0; k < 3; ++k) {
      // Up (or left for the first of a horizontal pair) then down (right).
      RECT line = h ? RECT{cx + (i == 0 ? -1 + k : 1 - k), cy - k, cx + (i == 0 ? k : 2 - k), cy + k + 1}
                    : RECT{cx - k, cy + (i == 0 ? -1 + k : 1 - k), cx + k + 1, cy + (i == 0 ? k : 2 - k)};
      FillRect(dc, &line, mark);
    }
  }
  EndPaint(control, &ps);
}

LRESULT handle(HWND control, UpDownState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (styleOf(control) & UDS_AUTOBUDDY) attach(control, s, previousSibling(control));
      showInBuddy(control, s);
      return 0;
    case WM_PAINT:
      paint(control, s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // quick taps step again
      RECT client;
      GetClientRect(control, &client);
      bool first = horizontal(control) ? GET_X_LPARAM(lParam) < (client.left + client.right) / 2
                                       : GET_Y_LPARAM(lParam) < (client.top + client.bottom) / 2;
      // The first arrow of a vertical pair is up; of a horizontal pair, left (down).
      s.pressed = horizontal(control) ? (first ? -1 : 1) : (first ? 1 : -1);
      SetCapture(control);
      InvalidateRect(control, nullptr, TRUE);
      step(control, s, s.pressed);
      return 0;
    }
    case WM_LBUTTONUP: {
      // Kept in a local, since s.pressed is cleared before ReleaseCapture sends WM_CAPTURECHANGED;
      // SB_ENDSCROLL goes out only if an arrow was down.
      int pressed = s.pressed;
      s.pressed = 0;
      if (GetCapture() == control) ReleaseCapture();
      if (pressed) {
        InvalidateRect(control, nullptr, TRUE);
        HWND parent = GetParent(control);
        if (parent) {
          UINT scroll = horizontal(control) ? WM_HSCROLL : WM_VSCROLL;
          SendMessageW(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, s.position), reinterpret_cast<LPARAM>(control));
        }
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (s.pressed) InvalidateRect(control, nullptr, TRUE);
      s.pressed = 0;
      return 0;
    case WM_KEYDOWN:
      if ((styleOf(control) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
        step(control, s, wParam == VK_UP ? 1 : -1);
      }
      return 0;
    case WM_KEYUP:
      if ((styleOf(control) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
        HWND parent = GetParent(control);
        UINT scroll = horizontal(control) ? WM_HSCROLL : WM_VSCROLL;
        if (parent) SendMessageW(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, s.position), reinterpret_cast<LPARAM>(control));
      }
      return 0;
    case WM_DESTROY:
      // Gives the buddy its own procedure back and drops the entry, which would keep a later
      // up-down from wrapping the same buddy.
      if (s.buddy) unwrap(s.buddy);
      return 0;
    case UDM_SETRANGE:
      // The low word is the upper end and the high word the lower, both signed: MAKELONG(99, 1)
      // runs from 1 to 99.
      s.upper = static_cast<short>(LOWORD(lParam));
      s.lower = static_cast<short>(HIWORD(lParam));
      s.position = std::clamp(s.position, low(s), high(s));
      return 0;
    case UDM_GETRANGE:
      return MAKELONG(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower));
    case UDM_SETRANGE32:
      s.lower = static_cast<int>(wParam);
      s.upper = static_cast<int>(lParam);
      s.position = std::clamp(s.position, low(s), high(s));
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = s.lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = s.upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int before = s.position;
      int wanted = message == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam);
      s.position = std::clamp(wanted, low(s), high(s));
      showInBuddy(control, s);
      return before;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      // With a buddy whose text is no number, the position is kept and the
      // error reported (high word, or the flag of UDM_GETPOS32).
      bool error = false;
      if (s.buddy && (styleOf(control) & UDS_SETBUDDYINT)) {
        int value = 0;
        // A number outside the range is an error here and not clamped as in syncFromBuddy: with 1
        // to 99, a buddy showing 150 reports the error and keeps the last position.
        error = !readBuddy(s.buddy, value) || value < low(s) || value > high(s);
        if (!error) s.position = value;
      }
      if (message == UDM_GETPOS32) {
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
        return s.position;
      }
      return MAKELONG(static_cast<WORD>(s.position), error ? 1 : 0);
    }
    case UDM_SETBUDDY: {
      HWND before = s.buddy;
      attach(control, s, reinterpret_cast<HWND>(wParam));
      showInBuddy(control, s);
      return reinterpret_cast<LRESULT>(before);
    }
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(s.buddy);
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace

LRESULT upDownProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return withState<UpDownState>(control, message, wParam, lParam, handle);
}

}  // namespace hdk::user::commctrl
