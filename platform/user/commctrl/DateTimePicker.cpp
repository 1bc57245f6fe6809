// The date-time picker: a date or time shown through a format picture, one
// field at a time chosen (a tap or the left and right keys) and stepped with
// the up and down keys or typed in digits. Every change of the value tells
// the parent with DTN_DATETIMECHANGE. With DTS_SHOWNONE a check box says
// whether there is a value at all.
#include <algorithm>
#include <tuple>
#include <vector>

#include "CommonControl.h"
#include "DateTimeFormat.h"
#include "MonthDropDown.h"
#include "win32/kernel.h"

namespace hdk::user::commctrl {
namespace {

constexpr int kMargin = 3;
constexpr int kBoxSize = 12;
constexpr int kSpinWidth = 14;  // the up and down arrows of DTS_UPDOWN, at the right

// The field is an index into the pieces parsed from the current picture, so it means nothing once
// the picture changes. A value of -1 in field or typed stands for none; typed cannot use 0, which
// is a digit someone may enter.
struct DateTimeState : ControlState {
  SYSTEMTIME time{};
  bool hasValue = true;
  std::u16string picture;  // empty: the style's own format
  int field = -1;          // the chosen piece
  HWND dropDown = nullptr;  // the month calendar while it is open
  int typed = -1;          // digits typed into the chosen field so far
  bool focused = false;
};

// The caller's own picture wins over the style. Paint, hit testing and key handling all parse what
// this returns, so their piece indexes agree.
std::u16string pictureOf(HWND control, const DateTimeState& s) {
  if (!s.picture.empty()) return s.picture;
  DWORD style = styleOf(control);
  // DTS_TIMEFORMAT is made of several bits and shares one with DTS_UPDOWN. Testing for non-zero
  // would turn a date picker with spin arrows into a time picker, hence the comparison with the
  // whole mask.
  if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) return u"h:mm:ss tt";
  if (style & DTS_LONGDATEFORMAT) return u"dddd, MMMM dd, yyyy";
  return u"M/d/yyyy";
}

// A date picker without DTS_UPDOWN has a button at the right that drops a
// month calendar down.
bool hasDropButton(HWND control) {
  DWORD style = styleOf(control);
  return !(style & DTS_UPDOWN) && (style & DTS_TIMEFORMAT) != DTS_TIMEFORMAT;
}

bool editable(DateField field) { return field != DateField::Literal && field != DateField::Weekday; }

// Returns indexes into pieces rather than the pieces themselves, in display order, which is what
// the left and right keys walk through.
std::vector<int> editableFields(const std::vector<FormatPiece>& pieces) {
  std::vector<int> fields;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (editable(pieces[i].field)) fields.push_back(static_cast<int>(i));
  }
  return fields;
}

// The text starts at 3, or at 3 + 12 + 4 = 19 when there is a check box. Paint and pieceAt both
// start here, so a tap lands on the piece that was drawn.
int textLeft(HWND control) { return kMargin + ((styleOf(control) & DTS_SHOWNONE) ? kBoxSize + 4 : 0); }

void notifyChange(HWND control, const DateTimeState& s) {
  NMDATETIMECHANGE record{};
  // Without a value the record's time stays all zero and the flag alone carries the meaning.
  record.dwFlags = s.hasValue ? GDT_VALID : GDT_NONE;
  if (s.hasValue) record.st = s.time;
  sendNotify(control, DTN_DATETIMECHANGE, record);
}

void change(HWND control, DateTimeState& s, const SYSTEMTIME& time) {
  // Milliseconds and the weekday are left out of the comparison: the first are not among the
  // editable fields, and the second follows from the date.
  bool differs = std::tie(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond) !=
                 std::tie(s.time.wYear, s.time.wMonth, s.time.wDay, s.time.wHour, s.time.wMinute, s.time.wSecond);
  // The new time is stored before the parent is told, so a parent that asks for the time while
  // handling the notification gets the new one.
  s.time = time;
  InvalidateRect(control, nullptr, TRUE);
  if (differs) notifyChange(control, s);
}

// Moves the choice by step among the editable pieces and stops at both ends. With editable pieces
// 0, 2 and 4 and piece 2 chosen, a step of 1 gives 4 and another stays at 4. If the current choice
// is not editable or is -1, the first editable piece is taken whatever the step, so a step of 0
// serves to set up the choice.
void chooseField(HWND control, DateTimeState& s, int step) {
  auto fields = editableFields(parseDatePicture(pictureOf(control, s)));
  if (fields.empty()) return;
  auto at = std::find(fields.begin(), fields.end(), s.field);
  int index = at == fields.end() ? 0 : static_cast<int>(at - fields.begin()) + step;
  s.field = fields[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(fields.size()) - 1))];
  s.typed = -1;
  InvalidateRect(control, nullptr, TRUE);
}

// The returned pointer points into the caller's vector, so it holds only as long as that vector
// lives and is not changed. Null means that no piece is chosen.
const FormatPiece* chosen(HWND control, const DateTimeState& s, std::vector<FormatPiece>& pieces) {
  pieces = parseDatePicture(pictureOf(control, s));
  if (s.field < 0 || s.field >= static_cast<int>(pieces.size())) return nullptr;
  return &pieces[static_cast<size_t>(s.field)];
}

// A digit typed into the chosen field: up to two (four for a year) digits
// make its value, when it is one the field can take.
void typeDigit(HWND control, DateTimeState& s, int digit) {
  std::vector<FormatPiece> pieces;
  const FormatPiece* piece = chosen(control, s, pieces);
  if (!piece || !s.hasValue) return;
  // Digits add up from the left: 1 and then 2 gives 12.
  int value = s.typed < 0 ? digit : s.typed * 10 + digit;
  if (piece->field == DateField::Year && value >= 100 && value < 1000) {
    s.typed = value;  // a year of three digits waits for its fourth
    return;
  }
  SYSTEMTIME next = s.time;
  switch (piece->field) {
    case DateField::Day: next.wDay = static_cast<WORD>(value); break;
    case DateField::Month: next.wMonth = static_cast<WORD>(value); break;
    // A year is usable while it is being typed: 2 gives 2002, 20 gives 2020, 202 is held back
    // above, and 2025 is taken as it stands.
    case DateField::Year: next.wYear = static_cast<WORD>(value < 100 ? 2000 + value : value); break;
    case DateField::Hour24: next.wHour = static_cast<WORD>(value); break;
    // The typed hour keeps the current half of the day: 3 typed at 14:00 gives 15, and 12 gives 0
    // in the morning or 12 in the afternoon.
    case DateField::Hour12: next.wHour = static_cast<WORD>(value % 12 + (s.time.wHour >= 12 ? 12 : 0)); break;
    case DateField::Minute: next.wMinute = static_cast<WORD>(value); break;
    case DateField::Second: next.wSecond = static_cast<WORD>(value); break;
    // AM/PM takes no digits; it changes by stepping.
    default: return;
  }
  // A rejected number leaves the shown time alone and drops the digits so far, so the next digit
  // starts a new number.
  if (!validDateTime(next)) {
    s.typed = -1;
    return;
  }
  next.wDayOfWeek = static_cast<WORD>(dayOfWeek(next.wYear, next.wMonth, next.wDay));
  // A number that can take no further digit ends the entry and moves on to the next field. A
  // smaller one, such as a 5 for the minute, is applied at once but kept in typed so that another
  // digit can extend it.
  bool full = piece->field == DateField::Year ? value >= 1000 : value >= 10;
  s.typed = full ? -1 : value;
  change(control, s, next);
  if (full) chooseField(control, s, 1);
}

// The piece under a point of the text, or -1.
int pieceAt(HWND control, const DateTimeState& s, int x) {
  HDC dc = GetDC(control);
  // The widths must be measured in the font the text is painted with, or the pieces would not line
  // up with what is on the screen.
  SelectObject(dc, s.font ? static_cast<HGDIOBJ>(s.font) : GetStockObject(SYSTEM_FONT));
  auto pieces = parseDatePicture(pictureOf(control, s));
  int left = textLeft(control);
  int found = -1;
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::u16string text = formatPiece(pieces[i], s.time);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    // Literals and weekdays are not hit, but their width still moves the left edge on for the
    // pieces after them.
    if (x >= left && x < left + extent.cx && editable(pieces[i].field)) found = static_cast<int>(i);
    left += extent.cx;
  }
  ReleaseDC(control, dc);
  return found;
}

void paint(HWND control, const DateTimeState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  HBRUSH background = controls::prepareColours(control, dc, s, WM_CTLCOLOREDIT);
  RECT client;
  GetClientRect(control, &client);
  FillRect(dc, &client, background);
  controls::drawFrame(dc, client, GetSysColor(COLOR_WINDOWFRAME));
  SetBkMode(dc, TRANSPARENT);
  // The text colour is read back from the context after prepareColours has run. A missing value or
  // a disabled control shows in grey instead.
  COLORREF text = s.hasValue && IsWindowEnabled(control) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  if (styleOf(control) & DTS_SHOWNONE) {
    int top = (client.top + client.bottom - kBoxSize) / 2;
    RECT box{kMargin, top, kMargin + kBoxSize, top + kBoxSize};
    controls::drawFrame(dc, box, GetSysColor(COLOR_WINDOWFRAME));
    if (s.hasValue) {
      RECT mark{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
      FillRect(dc, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
  auto pieces = parseDatePicture(pictureOf(control, s));
  int x = textLeft(control);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  int y = (client.top + client.bottom - metrics.tmHeight) / 2;
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::u16string piece = formatPiece(pieces[i], s.time);
    SIZE extent{};
    GetTextExtentPoint32W(dc, piece.c_str(), static_cast<int>(piece.size()), &extent);
    // The band shows where keys will act, so it needs the focus and a value as well as a chosen
    // piece.
    bool highlighted = s.focused && s.hasValue && static_cast<int>(i) == s.field;
    if (highlighted) {
      RECT band{x, y, x + extent.cx, y + extent.cy};
      FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    SetTextColor(dc, highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    ExtTextOutW(dc, x, y, 0, nullptr, piece.c_str(), static_cast<UINT>(piece.size()), nullptr);
    x += extent.cx;
  }
  if (hasDropButton(control)) {
    RECT button{client.right - kSpinWidth, client.top, client.right, client.bottom};
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    controls::drawFrame(dc, button, GetSysColor(COLOR_WINDOWFRAME));
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    // Three one-pixel rows, 5, 3 and 1 pixels wide from the top, make a triangle that points down.
    for (int k = 0; k < 3; ++k) {
      RECT line{cx - 2 + k, cy - 1 + k, cx + 3 - k, cy + k};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNTEXT));
    }
  }
  if (styleOf(control) & DTS_UPDOWN) {
    int middle = (client.top + client.bottom) / 2;
    for (int i = 0; i < 2; ++i) {
      RECT arrow{client.right - kSpinWidth, i == 0 ? client.top : middle, client.right, i == 0 ? middle : client.bottom};
      FillRect(dc, &arrow, GetSysColorBrush(COLOR_BTNFACE));
      controls::drawFrame(dc, arrow, GetSysColor(COLOR_WINDOWFRAME));
      int cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2;
      // The rows are 1, 3 and 5 pixels wide. The upper arrow draws them downwards and so points
      // up; the lower draws them upwards and points down.
      for (int k = 0; k < 3; ++k) {
        RECT line{cx - k, i == 0 ? cy - 1 + k : cy + 1 - k, cx + k + 1, (i == 0 ? cy - 1 + k : cy + 1 - k) + 1};
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNTEXT));
      }
    }
  }
  EndPaint(control, &ps);
}

LRESULT handle(HWND control, DateTimeState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT result = 0; controls::fontMessage(control, s, message, wParam, result)) return result;
  switch (message) {
    case WM_CREATE:
      GetLocalTime(&s.time);
      // The picker works in whole seconds, so the starting time drops its fraction.
      s.time.wMilliseconds = 0;
      chooseField(control, s, 0);
      return 0;
    case WM_PAINT:
      paint(control, s);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would only cause flicker.
      return 1;
    case WM_GETDLGCODE:
      // In a dialog, the dialog's own keyboard handling would otherwise take the arrow keys for
      // moving between controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s.focused = message == WM_SETFOCUS;
      // A half-typed number ends with a change of focus; digits typed after coming back start a
      // new one.
      s.typed = -1;
      InvalidateRect(control, nullptr, TRUE);
      sendNotify(control, s.focused ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    case DTM_GETSYSTEMTIME: {
      auto* time = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (!time) return GDT_ERROR;
      // The caller's buffer is left untouched when there is no value.
      if (!s.hasValue) return GDT_NONE;
      *time = s.time;
      return GDT_VALID;
    }
    case DTM_SETSYSTEMTIME: {
      // Setting is not a user's change: no notification.
      if (wParam == GDT_NONE) {
        // Without the check box the user would have no way to bring a value back, so the request
        // is refused.
        if (!(styleOf(control) & DTS_SHOWNONE)) return FALSE;
        // The time itself is kept, so ticking the box again restores the earlier date.
        s.hasValue = false;
        InvalidateRect(control, nullptr, TRUE);
        return TRUE;
      }
      const auto* time = reinterpret_cast<const SYSTEMTIME*>(lParam);
      if (wParam != GDT_VALID || !time || !validDateTime(*time)) return FALSE;
      s.time = *time;
      // The weekday is worked out from the date; the caller's own is ignored.
      s.time.wDayOfWeek = static_cast<WORD>(dayOfWeek(time->wYear, time->wMonth, time->wDay));
      s.hasValue = true;
      InvalidateRect(control, nullptr, TRUE);
      return TRUE;
    }
    case DTM_SETFORMATW:
      s.picture = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      // The old index belongs to the old picture, so it is cleared before the first editable piece
      // of the new one is chosen.
      s.field = -1;
      chooseField(control, s, 0);
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(control);
      int x = GET_X_LPARAM(lParam);
      // Everything left of the text counts as the check box, margins included, which makes it
      // easier to hit than its 12 pixels.
      if ((styleOf(control) & DTS_SHOWNONE) && x < textLeft(control)) {
        s.hasValue = !s.hasValue;
        InvalidateRect(control, nullptr, TRUE);
        notifyChange(control, s);
        return 0;
      }
      RECT client;
      GetClientRect(control, &client);
      if ((styleOf(control) & DTS_UPDOWN) && x >= client.right - kSpinWidth) {
        std::vector<FormatPiece> pieces;
        const FormatPiece* piece = chosen(control, s, pieces);
        bool up = GET_Y_LPARAM(lParam) < (client.top + client.bottom) / 2;
        if (piece && s.hasValue) change(control, s, stepField(s.time, piece->field, up ? 1 : -1));
        return 0;
      }
      // The dropDown test keeps a second calendar from opening over the first; monthDropDownClosed
      // clears it again.
      if (hasDropButton(control) && x >= client.right - kSpinWidth && s.hasValue && !s.dropDown) {
        // The parent hears of the calendar before it is created.
        sendNotify(control, DTN_DROPDOWN);
        s.dropDown = openMonthDropDown(control, s.time, styleOf(control) & DTS_RIGHTALIGN);
        return 0;
      }
      int piece = pieceAt(control, s, x);
      if (piece >= 0) {
        s.field = piece;
        s.typed = -1;
        InvalidateRect(control, nullptr, TRUE);
      }
      return 0;
    }
    case WM_KEYDOWN: {
      std::vector<FormatPiece> pieces;
      const FormatPiece* piece = chosen(control, s, pieces);
      switch (wParam) {
        case VK_LEFT: chooseField(control, s, -1); break;
        case VK_RIGHT: chooseField(control, s, 1); break;
        case VK_UP:
        case VK_DOWN:
          if (piece && s.hasValue) {
            // Stepping ends a number being typed, so a later digit does not extend digits from
            // before the step.
            s.typed = -1;
            change(control, s, stepField(s.time, piece->field, wParam == VK_UP ? 1 : -1));
          }
          break;
        default: break;
      }
      return 0;
    }
    case WM_CHAR:
      if (wParam >= u'0' && wParam <= u'9') typeDigit(control, s, static_cast<int>(wParam - u'0'));
      return 0;
    case WM_SETTINGCHANGE:
      return 0;
    case WM_DESTROY:
      if (s.dropDown) DestroyWindow(s.dropDown);
      return 0;
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace

// A null date means that the calendar closed without a choice. The handle is cleared before the
// parent is notified, so the picker already counts as closed, and a chosen date is reported ahead
// of DTN_CLOSEUP.
void monthDropDownClosed(HWND picker, const SYSTEMTIME* chosen) {
  auto* s = controls::stateOf<DateTimeState>(picker);
  if (!s) return;
  s->dropDown = nullptr;
  if (chosen) change(picker, *s, *chosen);
  sendNotify(picker, DTN_CLOSEUP);
}

LRESULT dateTimeProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return withState<DateTimeState>(control, message, wParam, lParam, handle);
}

}  // namespace hdk::user::commctrl
