#include "hdk/DatePicture.h"

#include <algorithm>

namespace hdk::datetime {
namespace {

constexpr const char16_t* kMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                        u"July",    u"August",   u"September", u"October", u"November", u"December"};
constexpr const char16_t* kDays[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};

DateField fieldOf(char16_t letter, int width, std::u16string_view letters) {
  if (letters.find(letter) == std::u16string_view::npos) return DateField::Literal;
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

}  // namespace

std::vector<FormatPiece> parseDatePicture(std::u16string_view picture, std::u16string_view letters) {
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
      if (text.empty() && j == i + 1 && j < picture.size()) text.assign(1, u'\'');
      literal(text);
      i = std::min(j + 1, picture.size());
      continue;
    }
    size_t j = i;
    while (j < picture.size() && picture[j] == c) ++j;
    int width = static_cast<int>(j - i);
    DateField field = fieldOf(c, width, letters);
    if (field == DateField::Literal) {
      literal(picture.substr(i, j - i));
    } else {
      pieces.push_back(FormatPiece{field, width, {}});
    }
    i = j;
  }
  return pieces;
}

std::u16string formatPiece(const FormatPiece& piece, const SYSTEMTIME& t, std::u16string_view am,
                           std::u16string_view pm) {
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
      std::u16string_view mark = t.wHour < 12 ? am : pm;
      return std::u16string(w == 1 ? mark.substr(0, 1) : mark);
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

bool validDate(const SYSTEMTIME& t) {
  return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= daysInMonth(t.wYear, t.wMonth);
}

bool validTime(const SYSTEMTIME& t) {
  return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

void leaveOut(std::vector<FormatPiece>& pieces, DateField field) {
  auto literalAt = [&pieces](size_t i) { return i < pieces.size() && pieces[i].field == DateField::Literal; };
  for (size_t i = 0; i < pieces.size();) {
    if (pieces[i].field != field) {
      ++i;
      continue;
    }
    const auto at = [&pieces](size_t k) { return pieces.begin() + static_cast<std::ptrdiff_t>(k); };
    if (i > 0 && literalAt(i - 1)) {
      pieces.erase(at(i - 1), at(i + 1));
      --i;
    } else if (literalAt(i + 1)) {
      pieces.erase(at(i), at(i + 2));
    } else {
      pieces.erase(at(i));
    }
  }
}

}  // namespace hdk::datetime
