#include "DateTimeText.h"

#include "win32/locale.h"

namespace gprs {
namespace {

constexpr int kPartCapacity = 50;

std::u16string dateText(const SYSTEMTIME& time, DWORD flags) {
  WCHAR text[kPartCapacity] = {};
  return GetDateFormatW(LOCALE_USER_DEFAULT, flags, &time, nullptr, text, kPartCapacity) > 0 ? text : u"";
}

std::u16string timeText(const SYSTEMTIME& time, DWORD flags) {
  WCHAR text[kPartCapacity] = {};
  return GetTimeFormatW(LOCALE_USER_DEFAULT, flags, &time, nullptr, text, kPartCapacity) > 0 ? text : u"";
}

}  // namespace

std::u16string shortDate(const SYSTEMTIME& time) { return dateText(time, DATE_SHORTDATE); }

std::u16string timeWithoutSeconds(const SYSTEMTIME& time) { return timeText(time, TIME_NOSECONDS); }

std::u16string time24(const SYSTEMTIME& time) {
  return timeText(time, TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER);
}

void copyText(WCHAR* target, size_t capacity, const std::u16string& text) {
  size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
  text.copy(target, length);
  target[length] = 0;
}

}  // namespace gprs
