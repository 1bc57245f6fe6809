#include "TimeFormat.h"

#include <iterator>

#include "TextBuffer.h"
#include "win32/kernel.h"

namespace {

FILETIME toFileTime(uint64_t value) {
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

bool toCalendar(uint64_t fileTime, SYSTEMTIME& out) {
  FILETIME time = toFileTime(fileTime);
  return FileTimeToSystemTime(&time, &out);
}

}  // namespace

uint64_t GetFileTimeNow() {
  FILETIME now;
  GetLocalFileTime(now);
  return (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

void GetLocalFileTime(FILETIME& out) {
  SYSTEMTIME local;
  GetLocalTime(&local);
  if (!SystemTimeToFileTime(&local, &out)) out = FILETIME{0, 0};
}

LPCWSTR FormatMinutesSeconds(int seconds) {
  static WCHAR buffer[24];
  common::formatText(buffer, std::size(buffer), u"%02d:%02d", seconds / 60, seconds % 60);
  return buffer;
}

void FormatDateTimeParts(uint64_t fileTime, LPCWSTR& date, LPCWSTR& time) {
  static WCHAR dateBuffer[24], timeBuffer[16];
  dateBuffer[0] = timeBuffer[0] = 0;
  SYSTEMTIME at;
  if (toCalendar(fileTime, at)) {
    common::formatText(dateBuffer, std::size(dateBuffer), u"%d-%02d-%02d", at.wYear, at.wMonth, at.wDay);
    common::formatText(timeBuffer, std::size(timeBuffer), u"%02d:%02d", at.wHour, at.wMinute);
  }
  date = dateBuffer;
  time = timeBuffer;
}

std::u16string FormatDateTime(uint64_t fileTime) {
  SYSTEMTIME at;
  if (!toCalendar(fileTime, at)) return {};
  WCHAR text[40];
  common::formatText(text, std::size(text), u"%d-%02d-%02d, %02d:%02d", at.wYear, at.wMonth, at.wDay, at.wHour,
                     at.wMinute);
  return text;
}

LPCWSTR FormatLocalDateTime(uint64_t fileTime, bool longForm) {
  static WCHAR buffer[24];
  buffer[0] = 0;
  SYSTEMTIME at, today;
  if (!toCalendar(fileTime, at)) return buffer;
  GetLocalTime(&today);
  if (at.wYear == today.wYear && at.wMonth == today.wMonth && at.wDay == today.wDay) {
    common::formatText(buffer, std::size(buffer), u"%02d:%02d", at.wHour, at.wMinute);
  } else if (longForm) {
    common::formatText(buffer, std::size(buffer), u"%d-%02d-%02d", at.wYear, at.wMonth, at.wDay);
  } else {
    common::formatText(buffer, std::size(buffer), u"%02d-%02d", at.wMonth, at.wDay);
  }
  return buffer;
}
