/*
 * Checks how a typed or stored phone number is reduced to dialable characters, in national or
 * international form. The prefixes helper builds the dialing rules and normalised runs one
 * conversion into a fresh buffer, so the cases share no state. The later tests cover a missing
 * national prefix, a short output buffer and unusable arguments.
 */
#include "DialableNumber.h"

#include <gtest/gtest.h>

#include <string>

#include "win32/strings.h"

namespace {

DialingPrefixes prefixes(const WCHAR* international, const WCHAR* national) {
  DialingPrefixes result;
  lstrcpyW(result.international, international);
  lstrcpyW(result.national, national);
  // An empty national prefix means there is none, so a leading 0 is then an ordinary digit.
  result.hasNational = national[0] != 0;
  return result;
}

std::u16string normalised(const WCHAR* in, bool international, const DialingPrefixes& with, int outSize = 101) {
  WCHAR out[128];
  // Filled rather than zeroed, so the end of the returned text is the terminator normaliseNumber
  // wrote. The default size of 101 leaves room for 100 characters.
  std::fill(std::begin(out), std::end(out), u'#');
  normaliseNumber(out, in, outSize, international, with);
  return out;
}

TEST(DialableNumber, NationalAndInternationalFormsOfTypedAndStoredNumbers) {
  const DialingPrefixes germany = prefixes(u"+49", u"0");
  struct Case {
    const WCHAR* in;
    bool international;
    std::u16string expected;
  };
  // In international form "0171 123-45" loses its separators, and its leading 0 gives way to +49.
  // A bracketed 0 after a country prefix is dropped. Letters become keypad digits in either case:
  // FLOWERS is 3569377.
  const Case cases[] = {
      {u"0171 123-45", true, u"+4917112345"},
      {u"+49 (0)171 12345", true, u"+4917112345"},
      {u"+49 171 12345", true, u"+4917112345"},
      {u"0171/12345", true, u"+4917112345"},
      {u"0800-FLOWERS", false, u"08003569377"},
      {u"0800-flowers", false, u"08003569377"},
      {u"(030) 1234", false, u"0301234"},
      {u"+49 171 12345", false, u"+4917112345"},
      {u"1+2", false, u"12"},  // "+" only leads
      {u"", true, u""},
      {u"-- ()", true, u""},
      // A bracket before anything is kept: the national part starts after the
      // country prefix written in front.
      {u"[0]171", true, u"+49171"},
      {u"+44 [0]20 7946", true, u"+44207946"},
  };
  for (const Case& c : cases) EXPECT_EQ(normalised(c.in, c.international, germany), c.expected) << std::u16string(c.in).size();
}

TEST(DialableNumber, WithoutANationalPrefixTheTrunkDigitStays) {
  const DialingPrefixes noNational = prefixes(u"+49", u"");
  EXPECT_EQ(normalised(u"0171 12345", true, noNational), u"+49017112345");
  EXPECT_EQ(normalised(u"+49 171 12345", true, noNational), u"+4917112345");
}

TEST(DialableNumber, OutputIsCutToItsRoomAndNothingIsWrittenForBadArguments) {
  const DialingPrefixes germany = prefixes(u"+49", u"0");
  const std::u16string longNumber(150, u'7');
  std::u16string a = longNumber, b = longNumber;
  // The two numbers differ only at index 120, beyond the 100 characters kept, so their results
  // must be equal.
  a[120] = u'1';
  b[120] = u'2';
  EXPECT_EQ(normalised(a.c_str(), false, germany).size(), 100u);
  EXPECT_EQ(normalised(a.c_str(), false, germany), normalised(b.c_str(), false, germany));
  EXPECT_EQ(normalised(u"12345", false, germany, 4), u"123");
  // The international prefix does not fit: nothing at all.
  EXPECT_EQ(normalised(u"12345", true, germany, 4), u"");

  // The prefilled text must survive all three calls. Empty input is different: it produces an
  // empty string.
  WCHAR out[4] = {u'x', u'x', u'x', 0};
  normaliseNumber(out, nullptr, 4, true, germany);
  normaliseNumber(out, u"1", 0, true, germany);
  normaliseNumber(nullptr, u"1", 4, true, germany);
  EXPECT_EQ(std::u16string(out), u"xxx");
}

}  // namespace
