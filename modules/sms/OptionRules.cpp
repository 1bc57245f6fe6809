#include "OptionRules.h"

#include <algorithm>

#include "win32/kernel.h"

std::vector<ValueRange> BuildRanges(int count, const std::function<int(int)>& valueOf) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) {
    const int value = valueOf(i);
    if (value >= 0) values.push_back(value);
  }
  std::sort(values.begin(), values.end());
  std::vector<ValueRange> ranges;
  for (int value : values) {
    if (!ranges.empty() && ranges.back().end == value) {
      ++ranges.back().end;
    } else if (ranges.empty() || ranges.back().end <= value) {
      ranges.push_back({value, value + 1});
    }
    // A value repeated inside the last range adds nothing.
  }
  return ranges;
}

std::optional<int> ParseChannel(const CString& text) {
  const int length = text.GetLength();
  if (length == 0 || length > 3) return std::nullopt;
  int value = 0;
  for (int i = 0; i < length; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    value = value * 10 + (text[i] - u'0');
  }
  return value;
}

bool IsValidCentreName(const CString& name) {
  if (name.IsEmpty() || name.GetLength() > kMaxCentreName) return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    if (name[i] == u'"' || name[i] < u' ' || name[i] == 0x7F) return false;
  }
  return true;
}

bool IsValidCentreNumber(const CString& number) {
  if (number.IsEmpty() || number.GetLength() > kMaxCentreNumber) return false;
  bool digit = false;
  for (int i = 0; i < number.GetLength(); ++i) {
    const WCHAR c = number[i];
    if (c >= u'0' && c <= u'9') {
      digit = true;
    } else if (!(c == u'+' && i == 0) && c != u' ' && c != u'-' && c != u'/') {
      return false;
    }
  }
  return digit;
}

CString CentreLine(int index, const CString& name, const CString& number) {
  if (index == 0) return name;
  return name + u" (" + number + u")";
}

CString CbOneLine(const CString& text) {
  CString line = text;
  line.Replace(u'\r', u' ');
  line.Replace(u'\n', u' ');
  line.Trim();
  return line;
}

CString CbDateText(long long fileTime) {
  FILETIME time{static_cast<DWORD>(fileTime & 0xFFFFFFFF), static_cast<DWORD>(static_cast<unsigned long long>(fileTime) >> 32)};
  SYSTEMTIME fields{};
  FileTimeToSystemTime(&time, &fields);
  CString text;
  text.Format(u"%d-%02d-%02d, %02d:%02d", fields.wYear, fields.wMonth, fields.wDay, fields.wHour, fields.wMinute);
  return text;
}
