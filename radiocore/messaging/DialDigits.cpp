#include "DialDigits.h"

namespace {

// ITU-T E.161: ABC on 2, DEF on 3 ... PQRS on 7, TUV on 8, WXYZ on 9.
constexpr char kKeypadDigits[] = "22233344455566677778889999";

bool isSkipped(WCHAR c) {
  switch (c) {
    case u'\t': case u'\n': case u'\r': case u' ': case u'(': case u')':
    case u'-': case u'.': case u'/': case u'[': case u']':
      return true;
    default:
      return false;
  }
}

}  // namespace

DialCharClass classifyDialChar(WCHAR character, WCHAR& digit) {
  if (character >= u'a' && character <= u'z') character = static_cast<WCHAR>(character - u'a' + u'A');
  if ((character >= u'0' && character <= u'9') || character == u'*' || character == u'#') {
    digit = character;
    return DialCharClass::Keep;
  }
  if (character >= u'A' && character <= u'Z') {
    digit = static_cast<WCHAR>(kKeypadDigits[character - u'A']);
    return DialCharClass::Keep;
  }
  return isSkipped(character) ? DialCharClass::Skip : DialCharClass::Reject;
}

const WCHAR* nextDialDigit(const WCHAR* position, WCHAR& digit) {
  for (;; ++position) {
    if (*position == 0) {
      digit = 0;
      return position;
    }
    switch (classifyDialChar(*position, digit)) {
      case DialCharClass::Keep:
        return position + 1;
      case DialCharClass::Skip:
        break;
      case DialCharClass::Reject:
        return nullptr;
    }
  }
}

uint8_t digitCode(WCHAR character) {
  if (character >= u'0' && character <= u'9') return static_cast<uint8_t>(character - u'0');
  switch (character) {
    case u'+': return 10;
    case u'#': return 11;
    case u'A': case u'a': return 12;
    case u'B': case u'b': return 13;
    case u'C': case u'c': return 14;
    default: return kFillerNibble;
  }
}
