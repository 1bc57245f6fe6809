#include "DateTimeFormat.h"

#include <algorithm>

namespace hdk::user::commctrl {
namespace {

constexpr const char16_t* kMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                        u"July",    u"August",   u"September", u"October", u"November", u"December"};
constexpr const char16_t* kDays[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};

DateField fieldOf(char16_t letter, int width) {
  switch (letter) {
    case u'd': return width >= 3 ? DateField::Weekday : DateField::Day;
    case u'M': return DateField::Month;
    case u'y': return DateField::Year;
    case u'h': return DateField::Hour12;
    case u'H': return DateField::Hour24;
    case u'm': return DateField::Minute;
    case u's': return DateField::Second;
    case u't': return DateField::AmPm;
    default: return DateField::Literal;
  }
}

std::u16string number(int value, int digits) {
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value > 0);
  while (static_cast<int>(text.size()) < digits) text.insert(text.begin(), u'0');
  return text;
}

int wrap(int value, int low, int high) {
  int span = high - low + 1;
  return low + ((value - low) % span + span) % span;
}

}  // namespace

std::vector<FormatPiece> parseDatePicture(std::u16string_view picture) {
  std::vector<FormatPiece> pieces;
  auto literal = [&pieces](std::u16string_view text) {
    if (!pieces.empty() && pieces.back().field == DateField::Literal) {
      pieces.back().text += text;
    } else {
      pieces.push_back(FormatPiece{DateField::Literal, 0, std::u16string(text)});
    }
  };
  for (size_t i = 0; i < picture.size();) {
    char16_t c = picture[i];
    if (c == u'\'') {
      // Quoted text; two quotes in a row are one quote.
      size_t j = i + 1;
      std::u16string text;
      while (j < picture.size()) {
        if (picture[j] == u'\'') {
          if (j + 1 < picture.size() && picture[j + 1] == u'\'') {
            text += u'\'';
            j += 2;
            continue;
          }
          break;
        }
        text += picture[j++];
      }
      if (text.empty() && j == i + 1 && j < picture.size()) text = u"'";
      literal(text);
      i = std::min(j + 1, picture.size());
      continue;
    }
    size_t j = i;
    while (j < picture.size() && picture[j] == c) ++j;
    int width = static_cast<int>(j - i);
    DateField field = fieldOf(c, width);
    if (field == DateField::Literal) {
      literal(picture.substr(i, j - i));
    } else {
      pieces.push_back(FormatPiece{field, width, {}});
    }
    i = j;
  }
  return pieces;
}

std::u16string formatPiece(const FormatPiece& piece, const SYSTEMTIME& t) {
  int w = piece.width;
  switch (piece.field) {
    case DateField::Literal: return piece.text;
    case DateField::Day: return number(t.wDay, w >= 2 ? 2 : 1);
    case DateField::Weekday: {
      std::u16string name = kDays[t.wDayOfWeek % 7];
      return w == 3 ? name.substr(0, 3) : name;
    }
    case DateField::Month: {
      if (w <= 2) return number(t.wMonth, w);
      std::u16string name = kMonths[(t.wMonth + 11) % 12];
      return w == 3 ? name.substr(0, 3) : name;
    }
    case DateField::Year:
      if (w <= 2) return number(t.wYear % 100, w);
      return number(t.wYear, 4);
    case DateField::Hour12: return number(t.wHour % 12 == 0 ? 12 : t.wHour % 12, w >= 2 ? 2 : 1);
    case DateField::Hour24: return number(t.wHour, w >= 2 ? 2 : 1);
    case DateField::Minute: return number(t.wMinute, w >= 2 ? 2 : 1);
    case DateField::Second: return number(t.wSecond, w >= 2 ? 2 : 1);
    case DateField::AmPm: {
      std::u16string mark = t.wHour < 12 ? u"AM" : u"PM";
      return w == 1 ? mark.substr(0, 1) : mark;
    }
  }
  return {};
}

std::u16string formatDateTime(std::u16string_view picture, const SYSTEMTIME& time) {
  std::u16string text;
  for (const FormatPiece& piece : parseDatePicture(picture)) text += formatPiece(piece, time);
  return text;
}

int daysInMonth(int year, int month) {
  static constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDaysIn[month - 1] + (month == 2 && leap ? 1 : 0);
}

int dayOfWeek(int year, int month, int day) {
  // Zeller's congruence, turned to count from Sunday.
  if (month < 3) {
    month += 12;
    --year;
  }
  int k = year % 100, j = year / 100;
  int h = (day + 13 * (month + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;
  return (h + 6) % 7;
}

bool validDateTime(const SYSTEMTIME& t) {
  return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= daysInMonth(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

SYSTEMTIME stepField(SYSTEMTIME t, DateField field, int delta) {
  switch (field) {
    case DateField::Day:
    case DateField::Weekday:
      t.wDay = static_cast<WORD>(wrap(t.wDay + delta, 1, daysInMonth(t.wYear, t.wMonth)));
      break;
    case DateField::Month:
      t.wMonth = static_cast<WORD>(wrap(t.wMonth + delta, 1, 12));
      break;
    case DateField::Year:
      t.wYear = static_cast<WORD>(std::clamp(t.wYear + delta, 1601, 9999));
      break;
    case DateField::Hour12:
    case DateField::Hour24:
      t.wHour = static_cast<WORD>(wrap(t.wHour + delta, 0, 23));
      break;
    case DateField::Minute:
      t.wMinute = static_cast<WORD>(wrap(t.wMinute + delta, 0, 59));
      break;
    case DateField::Second:
      t.wSecond = static_cast<WORD>(wrap(t.wSecond + delta, 0, 59));
      break;
    case DateField::AmPm:
      if (delta % 2 != 0) t.wHour = static_cast<WORD>((t.wHour + 12) % 24);
      break;
    case DateField::Literal:
      break;
  }
  t.wDay = static_cast<WORD>(std::min<int>(t.wDay, daysInMonth(t.wYear, t.wMonth)));
  t.wDayOfWeek = static_cast<WORD>(dayOfWeek(t.wYear, t.wMonth, t.wDay));
  return t;
}

}  // namespace hdk::user::commctrl
