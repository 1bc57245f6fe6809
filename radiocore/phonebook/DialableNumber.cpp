/*
 * Reduces a phone number to a comparable key in one pass over the input, then takes the national
 * prefix out in place if the international form was asked for. The pass remembers where the
 * national part begins, which the removal step depends on. The shorter overload supplies the
 * current preferences, and toDialable applies that to a StringBuffer.
 */
#include "DialableNumber.h"

#include "win32/strings.h"

namespace {

// ITU-T E.161 letters on the keypad, 'A' to 'Z'.
constexpr char kKeypadDigits[] = "22233344455566677778889999";

}  // namespace

void normaliseNumber(WCHAR* out, const WCHAR* in, int outSize, bool international, const DialingPrefixes& prefixes) {
  if (out == nullptr || in == nullptr || outSize < 1) return;
  const int limit = outSize - 1;
  int o = 0;
  int nationalStart = -1;
  for (const WCHAR* c = in; *c != 0 && o < limit; ++c) {
    WCHAR character = *c;
    if (character >= u'a' && character <= u'z') character = static_cast<WCHAR>(character - u'a' + u'A');
    WCHAR kept = 0;
    if (character >= u'0' && character <= u'9') {
      kept = character;
    } else if (character == u'+' && o == 0) {
      kept = character;
    } else if (character >= u'A' && character <= u'Z') {
      kept = static_cast<WCHAR>(kKeypadDigits[character - u'A']);
    } else {
      // With "+49 (0)89" the bracket is met at o = 3, so the 0 written there can be removed,
      // giving "+4989".
      if (international && o > 0 && nationalStart == -1 && (character == u'(' || character == u'[')) {
        nationalStart = o;
      }
      continue;
    }
    // With prefixes "+49" and "0", "08912" first becomes "+4908912" and ends as "+498912".
    if (international && o == 0 && kept != u'+') {
      const int prefixLength = lstrlenW(prefixes.international);
      // No room would be left for a digit, so the result is an empty text.
      if (prefixLength >= limit) break;
      for (int i = 0; i < prefixLength; ++i) out[o++] = prefixes.international[i];
      nationalStart = prefixLength;
    }
    out[o++] = kept;
  }
  out[o] = 0;
  if (!international || !prefixes.hasNational || nationalStart == -1) return;
  const int nationalLength = lstrlenW(prefixes.national);
  if (nationalLength == 0 || nationalStart + nationalLength > o) return;
  for (int i = 0; i < nationalLength; ++i) {
    if (out[nationalStart + i] != prefixes.national[i]) return;
  }
  // The loop runs up to index o so that the terminating zero moves too.
  for (int i = nationalStart; i + nationalLength <= o; ++i) out[i] = out[i + nationalLength];
}

void normaliseNumber(WCHAR* out, const WCHAR* in, int outSize, bool international) {
  normaliseNumber(out, in, outSize, international, currentDialingPrefixes());
}

void toDialable(StringBuffer& text, bool international) {
  WCHAR normalised[kNumberKeySize];
  normaliseNumber(normalised, text.isEmpty() ? u"" : text.getText(), kNumberKeySize, international);
  text.assign(normalised);
}
