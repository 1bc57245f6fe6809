#include "NetworkRules.h"

#include "CarriersetIds.h"

namespace carrierset {

namespace {

struct BarringRow {
  GSM::CallBarring::Status status;
  UINT text;
};

constexpr BarringRow kIncoming[] = {{GSM::CallBarring::cIncomingNone, IDS_NO_BARRING},
                                    {GSM::CallBarring::cIncomingAll, IDS_BAR_ALL},
                                    {GSM::CallBarring::cIncomingWhenRoaming, IDS_BAR_ROAMING}};
constexpr BarringRow kOutgoing[] = {{GSM::CallBarring::cOutgoingNone, IDS_NO_BARRING},
                                    {GSM::CallBarring::cOutgoingAll, IDS_BAR_ALL},
                                    {GSM::CallBarring::cOutgoingInternational, IDS_BAR_INTERNATIONAL},
                                    {GSM::CallBarring::cOutgoingInternationalExceptHome, IDS_BAR_EXCEPT_HOME}};

const BarringRow* rows(bool incoming, int& count) {
  count = incoming ? 3 : 4;
  return incoming ? kIncoming : kOutgoing;
}

bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }
bool isSeparator(WCHAR c) { return c == u'(' || c == u')' || c == u'-' || c == u'/' || c == u'x'; }

}  // namespace

int BarringItemCount(bool incoming) { return incoming ? 3 : 4; }

int BarringItem(bool incoming, GSM::CallBarring::Status status) {
  int count = 0;
  const BarringRow* table = rows(incoming, count);
  for (int i = 0; i < count; ++i) {
    if (table[i].status == status) return i;
  }
  return -1;
}

GSM::CallBarring::Status BarringStatus(bool incoming, int item) {
  int count = 0;
  const BarringRow* table = rows(incoming, count);
  return item >= 0 && item < count ? table[item].status : GSM::CallBarring::cNotRead;
}

UINT BarringItemText(bool incoming, int item) {
  int count = 0;
  const BarringRow* table = rows(incoming, count);
  return item >= 0 && item < count ? table[item].text : 0;
}

TextClass ClassOf(const std::u16string& text, const std::u16string& offText, const std::u16string& unknownText) {
  if (text.empty() || text == offText) return TextClass::Off;
  if (text == unknownText) return TextClass::Unknown;
  return TextClass::Number;
}

bool IsValidForwardNumber(const std::u16string& text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const WCHAR c = text[i];
    if (isDigit(c)) continue;
    if (c == u'+' && i == 0 && text.size() > 1) continue;
    if (isSeparator(c) && i + 1 < text.size()) continue;
    return false;
  }
  return DialDigits(text).find_first_of(u"0123456789") != std::u16string::npos;
}

std::u16string DialDigits(const std::u16string& text) {
  std::u16string digits;
  for (WCHAR c : text) {
    if (isDigit(c) || c == u'+') digits += c;
  }
  return digits;
}

bool IsValidBarringPassword(const std::u16string& password) {
  if (password.empty()) return false;
  for (WCHAR c : password) {
    if (!isDigit(c)) return false;
  }
  return true;
}

}  // namespace carrierset
