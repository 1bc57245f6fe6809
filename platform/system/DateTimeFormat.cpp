// GetDateFormatW and GetTimeFormatW: a picture is read into fields and
// literal runs; the flags leave fields out before the fields are written.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "LocaleText.h"
#include "win32/kernel.h"
#include "win32/locale.h"

namespace {

struct Token {
  char16_t letter = 0;  // 0 for literal text
  int count = 0;
  std::u16string text;
};

// Fields are runs of one of `letters`; text in single quotes is literal, ''
// inside or outside quotes is one quote; anything else is literal too.
std::vector<Token> tokenize(std::u16string_view picture, std::u16string_view letters) {
  std::vector<Token> tokens;
  auto literal = [&](char16_t c) {
    if (tokens.empty() || tokens.back().letter != 0) tokens.push_back(Token{});
    tokens.back().text += c;
  };
  for (size_t i = 0; i < picture.size();) {
    char16_t c = picture[i];
    if (c == u'\'') {
      ++i;
      if (i < picture.size() && picture[i] == u'\'') {
        literal(u'\'');
        ++i;
        continue;
      }
      while (i < picture.size()) {
        if (picture[i] == u'\'') {
          if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
            literal(u'\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        literal(picture[i++]);
      }
    } else if (letters.find(c) != std::u16string_view::npos) {
      size_t run = i;
      while (run < picture.size() && picture[run] == c) ++run;
      tokens.push_back(Token{c, static_cast<int>(run - i), {}});
      i = run;
    } else {
      literal(c);
      ++i;
    }
  }
  return tokens;
}

// Leaves out every field of `letter` with the separator before it (after it
// when the field comes first).
void leaveOut(std::vector<Token>& tokens, char16_t letter) {
  for (size_t i = 0; i < tokens.size();) {
    if (tokens[i].letter != letter) {
      ++i;
      continue;
    }
    if (i > 0 && tokens[i - 1].letter == 0) {
      tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i - 1), tokens.begin() + static_cast<std::ptrdiff_t>(i + 1));
      --i;
    } else if (i + 1 < tokens.size() && tokens[i + 1].letter == 0) {
      tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.begin() + static_cast<std::ptrdiff_t>(i + 2));
    } else {
      tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

std::u16string number(int value, int width) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value > 0);
  while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), u'0');
  return digits;
}

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int month, int year) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

bool validDate(const SYSTEMTIME& t) {
  return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= daysInMonth(t.wMonth, t.wYear);
}

bool validTime(const SYSTEMTIME& t) {
  return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

// 0 = Sunday; the record's own day of the week is not trusted.
int dayOfWeek(int year, int month, int day) {
  static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

const char16_t* const kDayNames[7] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday",
                                      u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kMonthNames[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                         u"July",    u"August",   u"September", u"October", u"November", u"December"};

int failWith(DWORD error) {
  SetLastError(error);
  return 0;
}

int deliver(const std::u16string& text, LPWSTR out, int size) {
  if (size < 0 || (size > 0 && !out)) return failWith(ERROR_INVALID_PARAMETER);
  int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  if (size < needed) return failWith(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(out, text.c_str(), static_cast<size_t>(needed) * sizeof(WCHAR));
  return needed;
}

SYSTEMTIME timeOrNow(const SYSTEMTIME* given) {
  if (given) return *given;
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now;
}

}  // namespace

int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR text, int size) {
  const DWORD known = DATE_SHORTDATE | LOCALE_NOUSEROVERRIDE;
  if ((flags & ~known) != 0 || (format && (flags & DATE_SHORTDATE))) return failWith(ERROR_INVALID_FLAGS);
  std::u16string picture;
  if (!hdk::locales::localeText(locale, LOCALE_SSHORTDATE | (flags & LOCALE_NOUSEROVERRIDE), picture)) {
    return failWith(ERROR_INVALID_PARAMETER);
  }
  if (format) picture = format;
  SYSTEMTIME t = timeOrNow(date);
  if (!validDate(t)) return failWith(ERROR_INVALID_PARAMETER);

  std::u16string out;
  for (const Token& token : tokenize(picture, u"dMy")) {
    switch (token.letter) {
      case 0: out += token.text; break;
      case u'd':
        if (token.count <= 2) {
          out += number(t.wDay, token.count);
        } else {
          std::u16string name = kDayNames[dayOfWeek(t.wYear, t.wMonth, t.wDay)];
          out += token.count == 3 ? name.substr(0, 3) : name;
        }
        break;
      case u'M':
        if (token.count <= 2) {
          out += number(t.wMonth, token.count);
        } else {
          std::u16string name = kMonthNames[t.wMonth - 1];
          out += token.count == 3 ? name.substr(0, 3) : name;
        }
        break;
      case u'y': out += token.count <= 2 ? number(t.wYear % 100, token.count) : number(t.wYear, 4); break;
    }
  }
  return deliver(out, text, size);
}

int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR text, int size) {
  const DWORD known = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT |
                      LOCALE_NOUSEROVERRIDE;
  if ((flags & ~known) != 0 || (format && (flags & LOCALE_NOUSEROVERRIDE))) return failWith(ERROR_INVALID_FLAGS);
  const DWORD own = flags & LOCALE_NOUSEROVERRIDE;
  std::u16string picture, am, pm;
  if (!hdk::locales::localeText(locale, LOCALE_STIMEFORMAT | own, picture) ||
      !hdk::locales::localeText(locale, LOCALE_S1159 | own, am) ||
      !hdk::locales::localeText(locale, LOCALE_S2359 | own, pm)) {
    return failWith(ERROR_INVALID_PARAMETER);
  }
  if (format) picture = format;
  SYSTEMTIME t = timeOrNow(time);
  if (!validTime(t)) return failWith(ERROR_INVALID_PARAMETER);

  std::vector<Token> tokens = tokenize(picture, u"hHmst");
  if (flags & TIME_NOMINUTESORSECONDS) {
    leaveOut(tokens, u'm');
    leaveOut(tokens, u's');
  }
  if (flags & TIME_NOSECONDS) leaveOut(tokens, u's');
  if (flags & TIME_NOTIMEMARKER) leaveOut(tokens, u't');
  const std::u16string& marker = t.wHour < 12 ? am : pm;
  std::u16string out;
  for (const Token& token : tokens) {
    int width = token.count >= 2 ? 2 : 1;
    switch (token.letter) {
      case 0: out += token.text; break;
      case u'h':
        if (flags & TIME_FORCE24HOURFORMAT) {
          out += number(t.wHour, width);
        } else {
          out += number(t.wHour % 12 == 0 ? 12 : t.wHour % 12, width);
        }
        break;
      case u'H': out += number(t.wHour, width); break;
      case u'm': out += number(t.wMinute, width); break;
      case u's': out += number(t.wSecond, width); break;
      case u't': out += token.count == 1 ? marker.substr(0, 1) : marker; break;
    }
  }
  return deliver(out, text, size);
}
