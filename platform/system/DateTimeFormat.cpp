// GetDateFormatW and GetTimeFormatW over the shared date pictures; the flags
// leave fields out before the fields are written.
#include <cstring>
#include <string>
#include <vector>

#include "FileErrors.h"
#include "LocaleText.h"
#include "hdk/DatePicture.h"
#include "win32/kernel.h"
#include "win32/locale.h"

namespace {

using hdk::datetime::DateField;
using hdk::datetime::FormatPiece;

using hdk::failWith;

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
  const DWORD known = DATE_SHORTDATE | DATE_LONGDATE | LOCALE_NOUSEROVERRIDE;
  if ((flags & ~known) != 0 || (format && (flags & (DATE_SHORTDATE | DATE_LONGDATE))) ||
      (flags & DATE_SHORTDATE && flags & DATE_LONGDATE)) {
    return failWith(ERROR_INVALID_FLAGS);
  }
  std::u16string picture;
  const LCTYPE kind = flags & DATE_LONGDATE ? LOCALE_SLONGDATE : LOCALE_SSHORTDATE;
  if (!hdk::locales::localeText(locale, kind | (flags & LOCALE_NOUSEROVERRIDE), picture)) {
    return failWith(ERROR_INVALID_PARAMETER);
  }
  if (format) picture = format;
  SYSTEMTIME t = timeOrNow(date);
  if (!hdk::datetime::validDate(t)) return failWith(ERROR_INVALID_PARAMETER);
  // The caller's day of the week is not trusted.
  t.wDayOfWeek = static_cast<WORD>(hdk::datetime::dayOfWeek(t.wYear, t.wMonth, t.wDay));

  std::u16string out;
  for (const FormatPiece& piece : hdk::datetime::parseDatePicture(picture, hdk::datetime::kDateFieldLetters)) {
    out += hdk::datetime::formatPiece(piece, t);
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
  if (!hdk::datetime::validTime(t)) return failWith(ERROR_INVALID_PARAMETER);

  std::vector<FormatPiece> pieces = hdk::datetime::parseDatePicture(picture, hdk::datetime::kTimeFieldLetters);
  if (flags & TIME_NOMINUTESORSECONDS) {
    hdk::datetime::leaveOut(pieces, DateField::Minute);
    hdk::datetime::leaveOut(pieces, DateField::Second);
  }
  if (flags & TIME_NOSECONDS) hdk::datetime::leaveOut(pieces, DateField::Second);
  if (flags & TIME_NOTIMEMARKER) hdk::datetime::leaveOut(pieces, DateField::AmPm);
  std::u16string out;
  for (FormatPiece& piece : pieces) {
    if ((flags & TIME_FORCE24HOURFORMAT) && piece.field == DateField::Hour12) piece.field = DateField::Hour24;
    out += hdk::datetime::formatPiece(piece, t, am, pm);
  }
  return deliver(out, text, size);
}
