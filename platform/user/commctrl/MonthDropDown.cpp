/*
 * Shows one month in a popup window and reports the tapped day, or none, to its picker.
 * openMonthDropDown allocates the state, hands it to the window through the creation parameter and
 * captures the mouse, so taps elsewhere reach the window too. Painting and hit-testing share the
 * same cell measures and first-weekday offset and must change together. Every way of dismissing
 * the calendar goes through close, which destroys the window and then calls monthDropDownClosed.
 */
#include "MonthDropDown.h"

#include <algorithm>
#include <string>

#include "CommonControl.h"
#include "DateTimeFormat.h"

namespace hdk::user::commctrl {
namespace {

constexpr char16_t kClassName[] = u"hdkMonthDropDown";
constexpr int kCell = 22;
constexpr int kRow = 16;
constexpr int kTitle = 18;
constexpr int kWidth = 7 * kCell + 2;
// Title, weekday line and six week rows plus a one-pixel frame on each side: 18 + 16 + 96 + 2 =
// 132. Six rows are needed when a 31-day month starts in the last column, as its last day has
// index 6 + 30 = 36 and 36 / 7 = 5.
constexpr int kHeight = kTitle + kRow + 6 * kRow + 2;

// The year and month shown start out as the date's but then move on their own, so turning pages
// leaves the chosen date unchanged. The window deletes this state in WM_NCDESTROY.
struct MonthState {
  HWND picker = nullptr;
  SYSTEMTIME date{};  // the chosen date; its month is the one shown
  int year = 0;
  int month = 0;
  bool closing = false;
};

MonthState* stateOf(HWND window) { return reinterpret_cast<MonthState*>(GetWindowLongPtrW(window, 0)); }

int firstColumn(const MonthState& s) { return dayOfWeek(s.year, s.month, 1); }

void close(HWND window, MonthState& s, const SYSTEMTIME* chosen) {
  if (s.closing) return;
  // Set before the capture is released, because that sends WM_CAPTURECHANGED, which calls close
  // again.
  s.closing = true;
  if (GetCapture() == window) ReleaseCapture();
  // Copied out because DestroyWindow deletes the state; s must not be used after it.
  HWND picker = s.picker;
  DestroyWindow(window);
  monthDropDownClosed(picker, chosen);
}

void paint(HWND window, const MonthState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  controls::drawFrame(dc, client, GetSysColor(COLOR_WINDOWFRAME));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  RECT title{1, 1, kWidth - 1, 1 + kTitle};
  FillRect(dc, &title, GetSysColorBrush(COLOR_ACTIVECAPTION));
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  SYSTEMTIME first{};
  first.wYear = static_cast<WORD>(s.year);
  first.wMonth = static_cast<WORD>(s.month);
  first.wDay = 1;
  std::u16string heading = formatDateTime(u"MMMM yyyy", first);
  DrawTextW(dc, heading.c_str(), static_cast<int>(heading.size()), &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT back{1, 1, 1 + kCell, 1 + kTitle}, forward{kWidth - 1 - kCell, 1, kWidth - 1, 1 + kTitle};
  DrawTextW(dc, u"<", 1, &back, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DrawTextW(dc, u">", 1, &forward, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  static constexpr char16_t kDays[] = u"SMTWTFS";
  for (int c = 0; c < 7; ++c) {
    RECT cell{1 + c * kCell, 1 + kTitle, 1 + (c + 1) * kCell, 1 + kTitle + kRow};
    DrawTextW(dc, &kDays[c], 1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  int days = daysInMonth(s.year, s.month);
  for (int day = 1; day <= days; ++day) {
    // Cells count from the top left. If the 1st falls in column 3, the 15th has index 3 + 14 = 17,
    // which is column 3 of week row 2.
    int at = firstColumn(s) + day - 1;
    RECT cell{1 + (at % 7) * kCell, 1 + kTitle + kRow * (1 + at / 7), 1 + (at % 7 + 1) * kCell,
              1 + kTitle + kRow * (2 + at / 7)};
    bool chosen = s.date.wYear == s.year && s.date.wMonth == s.month && s.date.wDay == day;
    if (chosen) FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    std::u16string number = formatDateTime(u"d", SYSTEMTIME{static_cast<WORD>(s.year), static_cast<WORD>(s.month), 0,
                                                             static_cast<WORD>(day), 0, 0, 0, 0});
    DrawTextW(dc, number.c_str(), static_cast<int>(number.size()), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  EndPaint(window, &ps);
}

// Wraps the year once at either end, which is enough for the steps of one month that tap passes.
void turnMonth(HWND window, MonthState& s, int delta) {
  s.month += delta;
  if (s.month < 1) {
    s.month = 12;
    --s.year;
  }
  if (s.month > 12) {
    s.month = 1;
    ++s.year;
  }
  InvalidateRect(window, nullptr, TRUE);
}

void tap(HWND window, MonthState& s, POINT p) {
  RECT client;
  GetClientRect(window, &client);
  if (!PtInRect(&client, p)) {
    close(window, s, nullptr);
    return;
  }
  if (p.y < 1 + kTitle) {
    if (p.x < 1 + kCell) turnMonth(window, s, -1);
    if (p.x >= kWidth - 1 - kCell) turnMonth(window, s, 1);
    return;
  }
  // Reverses the sums in paint; the - 1 skips the weekday line, which gives row -1. A tap at (70,
  // 70) gives row 51 / 16 - 1 = 2 and column 69 / 22 = 3, so with the 1st in column 3 the day is
  // 14 + 3 - 3 + 1 = 15.
  int row = (p.y - 1 - kTitle) / kRow - 1;
  int column = (p.x - 1) / kCell;
  if (row < 0 || column < 0 || column > 6) return;
  int day = row * 7 + column - firstColumn(s) + 1;
  if (day < 1 || day > daysInMonth(s.year, s.month)) return;
  // Starting from the old date keeps its time of day.
  SYSTEMTIME chosen = s.date;
  chosen.wYear = static_cast<WORD>(s.year);
  chosen.wMonth = static_cast<WORD>(s.month);
  chosen.wDay = static_cast<WORD>(day);
  chosen.wDayOfWeek = static_cast<WORD>(dayOfWeek(s.year, s.month, day));
  close(window, s, &chosen);
}

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // Stored at WM_NCCREATE so that later messages find the state; those arriving before it, or
    // after WM_NCDESTROY clears the slot, get default handling.
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  MonthState* s = stateOf(window);
  if (!s) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, 0, 0);
      delete s;
      return 0;
    case WM_PAINT:
      paint(window, *s);
      return 0;
    case WM_ERASEBKGND:
      // Reported as erased, since paint fills the whole client area itself.
      return 1;
    case WM_LBUTTONDOWN:
      tap(window, *s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) close(window, *s, nullptr);
      return 0;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      // For WM_CAPTURECHANGED this is the window gaining the capture, so taking it again ourselves
      // does not close the calendar.
      if (reinterpret_cast<HWND>(lParam) != window) close(window, *s, nullptr);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

HWND openMonthDropDown(HWND picker, const SYSTEMTIME& date, bool rightAligned) {
  static bool registered = [] {
    WNDCLASSW info{};
    info.lpfnWndProc = procedure;
    info.cbWndExtra = sizeof(LONG_PTR);
    info.lpszClassName = kClassName;
    return RegisterClassW(&info) != 0;
  }();
  (void)registered;
  RECT r;
  GetWindowRect(picker, &r);
  int x = rightAligned ? r.right - kWidth : r.left;
  x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - kWidth));
  int y = r.bottom;
  // Goes above the picker when there is no room below: on a screen 480 high, a picker from 400 to
  // 420 would need 552, so the calendar starts at 400 - 132 = 268.
  if (y + kHeight > GetSystemMetrics(SM_CYSCREEN)) y = std::max(0, static_cast<int>(r.top) - kHeight);
  auto* state = new MonthState;
  state->picker = picker;
  state->date = date;
  state->year = date.wYear;
  state->month = date.wMonth;
  // Shown without taking the activation from the picker's window.
  HWND window = CreateWindowExW(0, kClassName, nullptr, WS_POPUP, x, y, kWidth, kHeight, nullptr, nullptr, nullptr,
                                state);
  if (!window) {
    delete state;
    return nullptr;
  }
  ShowWindow(window, SW_SHOWNA);
  SetCapture(window);
  return window;
}

}  // namespace hdk::user::commctrl
