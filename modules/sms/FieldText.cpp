#include "FieldText.h"

#include <iterator>

#include "SmsIds.h"
#include "SmsStrings.h"
#include "TemplateStore.h"

namespace {

// The first opening delimiter at or after `from` and the first closing one
// after it; false when either is missing.
bool NextField(const CString& text, int from, WCHAR open, WCHAR close, int& openAt, int& closeAt) {
  openAt = text.Find(open, from);
  if (openAt < 0) return false;
  closeAt = text.Find(close, openAt + 1);
  if (closeAt < 0) return false;
  // "[a [b]": the field is the inner one, the rest is text.
  for (int inner = text.Find(open, openAt + 1); inner >= 0 && inner < closeAt; inner = text.Find(open, inner + 1)) {
    openAt = inner;
  }
  return true;
}

// Appends a piece so that no two blanks meet where a field was replaced.
void AppendCollapsing(CString& out, CString piece, bool field = false) {
  // The blank that stands for a field's name joins it to the word before;
  // at the start of the text or of a line there is none.
  const bool lineStart = out.IsEmpty() || out[out.GetLength() - 1] == u'\n' || out[out.GetLength() - 1] == u'\r';
  while (field && lineStart && !piece.IsEmpty() && piece[0] == u' ') piece = piece.Mid(1);
  while (!out.IsEmpty() && out[out.GetLength() - 1] == u' ' && !piece.IsEmpty() && piece[0] == u' ') {
    piece = piece.Mid(1);
  }
  out += piece;
}

CString PersonText(const CString& format, const PersonValues& person, bool recipient, bool& usedEmpty) {
  CString text;
  usedEmpty = false;
  if (format.CompareNoCase(LoadSmsString(IDS_FORMAT_FIRST)) == 0) {
    text = person.firstName;
    usedEmpty = text.IsEmpty();
  } else if (format.CompareNoCase(LoadSmsString(IDS_FORMAT_FIRST + 1)) == 0) {
    text = person.lastName;
    usedEmpty = text.IsEmpty();
  } else if (format.CompareNoCase(LoadSmsString(IDS_FORMAT_FIRST + 2)) == 0) {
    if (recipient) {
      text = person.fullName;
    } else {
      text.Format(u"%s %s", static_cast<LPCWSTR>(person.firstName), static_cast<LPCWSTR>(person.lastName));
    }
    usedEmpty = person.firstName.IsEmpty() && person.lastName.IsEmpty() && person.fullName.IsEmpty();
  } else if (format.CompareNoCase(LoadSmsString(IDS_FORMAT_FIRST + 3)) == 0) {
    if (recipient) {
      text = person.initials;
    } else {
      if (!person.firstName.IsEmpty()) text += person.firstName[0];
      if (!person.lastName.IsEmpty()) text += person.lastName[0];
    }
    usedEmpty = person.firstName.IsEmpty() && person.lastName.IsEmpty() && person.initials.IsEmpty();
  } else if (format.CompareNoCase(LoadSmsString(IDS_FORMAT_FIRST + 4)) == 0) {
    if (recipient) {
      text.Format(u"%s, %s", static_cast<LPCWSTR>(person.fullName), static_cast<LPCWSTR>(person.phone));
    } else {
      text.Format(u"%s %s, %s", static_cast<LPCWSTR>(person.firstName), static_cast<LPCWSTR>(person.lastName),
                  static_cast<LPCWSTR>(person.phone));
    }
    usedEmpty = person.firstName.IsEmpty() && person.lastName.IsEmpty() && person.phone.IsEmpty();
  } else if (format.CompareNoCase(LoadSmsString(IDS_FORMAT_FIRST + 5)) == 0) {
    text = person.phone;
    usedEmpty = text.IsEmpty();
  }
  return text;
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long DaysFromCivil(int year, int month, int day) {
  year -= month <= 2;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yearOfEra = year - era * 400;
  const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(long days, int& year, int& month, int& day) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long dayOfEra = days - era * 146097;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

CString FactoryWord(UINT lineId) { return LoadSmsString(lineId).Mid(kTemplateTagLength); }

}  // namespace

CString VariableName(UINT stringId) { return LoadSmsString(stringId); }

bool IsCalculatedVariable(const CString& name) {
  for (UINT id = IDS_VARIABLE_CONTACT; id <= IDS_VARIABLE_TIME; ++id) {
    if (name == LoadSmsString(id)) return true;
  }
  return false;
}

CString ConvertTemplateBody(const CString& body, const TemplateStore& store, bool* converted) {
  if (converted) *converted = false;
  CString result;
  int at = 0, open = 0, close = 0;
  while (NextField(body, at, u'[', u']', open, close)) {
    const CString content = body.Mid(open + 1, close - open - 1);
    const int colon = content.Find(u':');
    const CString name = colon < 0 ? content : content.Left(colon);
    const CString value = colon < 0 ? CString() : content.Mid(colon + 1);
    CString defaultValue = store.VariableDefault(name);
    if (defaultValue.IsEmpty()) defaultValue = name;
    const CString shown = value.IsEmpty() ? defaultValue : value;
    result += body.Mid(at, open - at);
    if (IsCalculatedVariable(name)) {
      result += u"[" + name + LoadSmsString(IDS_SEPARATOR) + shown + u"]";
    } else {
      result += u"<" + shown + u">";
    }
    if (converted) *converted = true;
    at = close + 1;
  }
  return result + body.Mid(at);
}

CString FindFieldAt(const CString& text, int position, int* openIndex) {
  if (position < 0 || position > text.GetLength()) return CString();
  const CString before = text.Left(position);
  const int square = before.ReverseFind(u'[');
  const int angle = before.ReverseFind(u'<');
  if (square < 0 && angle < 0) return CString();
  const bool isSquare = square > angle;
  const int open = isSquare ? square : angle;
  const WCHAR close = isSquare ? u']' : u'>';
  if (openIndex) *openIndex = open;
  const CString stretch = before.Mid(open);
  if (stretch.Find(u']') >= 0 || stretch.Find(u'>') >= 0) return CString();
  const int end = text.Find(close, position);
  if (end < 0) return CString();
  return text.Mid(open, end - open + 1);
}

CString MakeDateTimeValue(const CString& variable, const CString& chosen, const SYSTEMTIME& now) {
  CString result;
  if (variable == LoadSmsString(IDS_VARIABLE_TIME)) {
    static constexpr int kMinutes[] = {15, 30, 45, 60, 90, 120, 180, 240};
    int hour = now.wHour, minute = now.wMinute;
    for (UINT i = 0; i < std::size(kMinutes); ++i) {
      if (chosen == LoadSmsString(IDS_TIME_FIRST + i)) {
        minute += kMinutes[i] % 60;
        hour += kMinutes[i] / 60;
        break;
      }
    }
    if (minute >= 60) {
      minute -= 60;
      ++hour;
    }
    hour %= 24;
    result.Format(u"%02d:%02d", hour, minute);
    return result;
  }
  long days = DaysFromCivil(now.wYear, now.wMonth, now.wDay);
  if (chosen == LoadSmsString(IDS_YESTERDAY)) --days;
  if (chosen == LoadSmsString(IDS_TOMORROW)) ++days;
  int year = 0, month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  result.Format(u"%04d-%02d-%02d", year, month, day);
  return LoadSmsString(IDS_DATE_PREFIX) + result;
}

CString ExpandFields(const CString& text, const PersonValues& sender, const PersonValues& recipient,
                     const SYSTEMTIME& now, bool& senderMissing) {
  const CString senderName = LoadSmsString(IDS_VARIABLE_SENDER), recipientName = LoadSmsString(IDS_VARIABLE_RECIPIENT);
  const CString timeName = LoadSmsString(IDS_VARIABLE_TIME), dateName = LoadSmsString(IDS_VARIABLE_DATE);
  const CString contactName = LoadSmsString(IDS_VARIABLE_CONTACT);
  const CString timeWord = FactoryWord(IDS_TIME_DEFAULT_LINE);
  const CString dateWords[] = {FactoryWord(IDS_DATE_TODAY_LINE), FactoryWord(IDS_DATE_YESTERDAY_LINE),
                               FactoryWord(IDS_DATE_TOMORROW_LINE)};
  CString out;
  int at = 0;
  for (;;) {
    int squareOpen = 0, squareClose = 0, angleOpen = 0, angleClose = 0;
    const bool square = NextField(text, at, u'[', u']', squareOpen, squareClose);
    const bool angle = NextField(text, at, u'<', u'>', angleOpen, angleClose);
    if (!square && !angle) break;
    const bool takeSquare = square && (!angle || squareOpen < angleOpen);
    const int open = takeSquare ? squareOpen : angleOpen;
    const int close = takeSquare ? squareClose : angleClose;
    AppendCollapsing(out, text.Mid(at, open - at));
    const CString content = text.Mid(open + 1, close - open - 1);
    const int colon = content.Find(u':');
    CString piece = content;
    if (takeSquare && colon >= 0) {
      const CString name = content.Left(colon);
      const CString value = content.Mid(colon + 1);
      bool usedEmpty = false;
      if (name == senderName) {
        piece = PersonText(value, sender, false, usedEmpty);
        if (usedEmpty) senderMissing = true;
      } else if (name == recipientName) {
        piece = PersonText(value, recipient, true, usedEmpty);
      } else if (name == timeName) {
        piece = u" " + (value == timeWord ? MakeDateTimeValue(timeName, value, now) : value);
      } else if (name == dateName) {
        bool relative = false;
        for (const CString& word : dateWords) relative = relative || value == word;
        piece = u" " + (relative ? MakeDateTimeValue(dateName, value, now) : value);
      } else if (name == contactName) {
        piece = u" " + value;
      }
    }
    AppendCollapsing(out, piece, true);
    at = close + 1;
  }
  AppendCollapsing(out, text.Mid(at));
  return out;
}

bool IsRecipientCharacter(WCHAR c) { return c != 0 && CString(u"0123456789 +-#*/(),").Find(c) >= 0; }

bool IsRecipientText(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    if (!IsRecipientCharacter(text[i])) return false;
  }
  return true;
}

std::vector<CString> SplitRecipients(const CString& text) {
  std::vector<CString> parts;
  CString part;
  for (int i = 0; i <= text.GetLength(); ++i) {
    const WCHAR c = i < text.GetLength() ? text[i] : u',';
    if (c == u',') {
      if (!part.IsEmpty()) parts.push_back(part);
      part.Empty();
    } else if (c != u' ') {
      part += c;
    }
  }
  return parts;
}

CString DialableNumber(const CString& recipient) {
  CString number;
  for (int i = 0; i < recipient.GetLength(); ++i) {
    const WCHAR c = recipient[i];
    if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'#' || c == u'*') number += c;
  }
  return number;
}

namespace {

constexpr int kValidities[] = {11, 71, 167, 175, 255};

}  // namespace

int ValidityOfIndex(int index) {
  return index >= 0 && index < static_cast<int>(std::size(kValidities)) ? kValidities[index] : kValidities[4];
}

int IndexOfValidity(int validity) {
  for (int i = 0; i < static_cast<int>(std::size(kValidities)); ++i) {
    if (kValidities[i] == validity) return i;
  }
  return 0;
}

CString StoreTemplateBody(const CString& body, const std::function<CString(const CString&)>& owner) {
  CString result;
  int at = 0;
  for (;;) {
    const int open = body.Find(u'<', at);
    if (open < 0) break;
    result += body.Mid(at, open - at);
    const int close = body.Find(u'>', open + 1);
    if (close < 0) {
      result += u"[";
      at = open + 1;
      continue;
    }
    const CString key = body.Mid(open + 1, close - open - 1);
    result += u"[" + owner(key) + LoadSmsString(IDS_SEPARATOR) + key + u"]";
    at = close + 1;
  }
  return result + body.Mid(at);
}
