#include "DateTimeText.h"

#include <cstdio>

namespace gprs {
namespace {

std::u16string widen(const char* text) {
  std::u16string wide;
  for (const char* c = text; *c; ++c) wide += static_cast<char16_t>(*c);
  return wide;
}

}  // namespace

std::u16string shortDate(const SYSTEMTIME& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%u/%u/%u", time.wMonth, time.wDay, time.wYear);
  return widen(text);
}

std::u16string timeWithoutSeconds(const SYSTEMTIME& time) {
  unsigned hour = time.wHour % 12 == 0 ? 12 : time.wHour % 12;
  char text[32];
  std::snprintf(text, sizeof text, "%u:%02u %s", hour, time.wMinute, time.wHour < 12 ? "AM" : "PM");
  return widen(text);
}

std::u16string time24(const SYSTEMTIME& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", time.wHour, time.wMinute, time.wSecond);
  return widen(text);
}

void copyText(WCHAR* target, size_t capacity, const std::u16string& text) {
  size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
  text.copy(target, length);
  target[length] = 0;
}

}  // namespace gprs
