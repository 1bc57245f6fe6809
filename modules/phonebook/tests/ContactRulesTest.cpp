// The alphabet bar's letters and geometry, and the SIM entry editor's checks.
#include <gtest/gtest.h>

#include "ContactRules.h"
#include "SimEntryRules.h"

namespace {

using namespace phonebook;

TEST(AlphabetBar, AButtonCyclesThroughItsThreeLettersAndHashMeansNoLetter) {
  int position = 0;
  EXPECT_EQ(TakeLetter(u"#ab", position), 0);
  EXPECT_EQ(TakeLetter(u"#ab", position), u'a');
  EXPECT_EQ(TakeLetter(u"#ab", position), u'b');
  EXPECT_EQ(TakeLetter(u"#ab", position), 0);
  position = 0;
  std::u16string letters;
  for (int i = 0; i < 4; ++i) letters += TakeLetter(u"cde", position);
  EXPECT_EQ(letters, u"cdec");
}

TEST(AlphabetBar, ButtonsOverlapByOnePixelAndEndAtTheRowsEdge) {
  int left = -1, right = -1;
  LetterButtonSpan(0, left, right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 26);
  LetterButtonSpan(1, left, right);
  EXPECT_EQ(left, 25);
  EXPECT_EQ(right, 53);
  LetterButtonSpan(8, left, right);
  EXPECT_EQ(left, 211);
  EXPECT_EQ(right, 239);
}

TEST(NumberKinds, MenuIdsRoundTripAndUnknownIdsMeanNoNumber) {
  for (int kind = 0; kind < GSM::PhoneNumber::kKinds; ++kind) {
    const auto id = static_cast<GSM::PhoneNumber::Id>(kind);
    EXPECT_EQ(KindOfMenuId(KindMenuId(id)), id);
  }
  EXPECT_EQ(KindMenuId(GSM::PhoneNumber::cMobile), 32822u);
  EXPECT_EQ(KindMenuId(GSM::PhoneNumber::cCar), 32828u);
  EXPECT_EQ(KindOfMenuId(32839), GSM::PhoneNumber::cNone);
}

TEST(SimEntry, PhoneNumberEditTakesDigitsPlusAndControlsOnly) {
  EXPECT_TRUE(IsPhoneNumberCharacter(u'7'));
  EXPECT_TRUE(IsPhoneNumberCharacter(u'+'));
  EXPECT_TRUE(IsPhoneNumberCharacter(u'\b'));
  EXPECT_FALSE(IsPhoneNumberCharacter(u'a'));
  EXPECT_FALSE(IsPhoneNumberCharacter(u'-'));
  EXPECT_EQ(LeadingNumber(u"+4930 (h)"), u"+4930");
  EXPECT_EQ(LeadingNumber(u"x12"), u"");
}

TEST(SimEntry, OkChecksInTheirOrder) {
  struct Case {
    const char16_t* name;
    const char16_t* number;
    int index;
    bool freeEntry;
    bool targetHasName;
    EntryCheck expected;
  };
  const Case cases[] = {
      {u"", u"123", 1, false, true, EntryCheck::EmptyName},
      {u"Ann", u"", 1, false, true, EntryCheck::EmptyNumber},
      {u"Ann", u"123", 0, false, true, EntryCheck::IndexOutOfRange},
      {u"Ann", u"123", 11, false, true, EntryCheck::IndexOutOfRange},
      {u"Ann", u"123", 10, false, false, EntryCheck::TargetEmpty},
      {u"Ann", u"123", 10, false, true, EntryCheck::Ok},
      // On the SIM list page an empty number clears the entry, at any index in range.
      {u"", u"", 3, true, false, EntryCheck::Ok},
      {u"", u"", 11, true, false, EntryCheck::IndexOutOfRange},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckEntry(c.name, c.number, c.index, 10, c.freeEntry, c.targetHasName), c.expected)
        << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)).size() << " index " << c.index;
  }
}

WCHAR NoEuro(WCHAR character) { return character == u'\x20AC' ? WCHAR(0) : character; }

TEST(SimEntry, NamesLoseQuotesAndUnsendableCharactersAndAreCutToTheSimsLength) {
  EXPECT_EQ(SimStorableName(u"Ann \"Bo\" Lee", 14, NoEuro), u"Ann Bo Lee");
  EXPECT_EQ(SimStorableName(u"Pay\x20AC", 14, NoEuro), u"Pay");
  EXPECT_EQ(SimStorableName(u"Maximilian Mustermann", 14, NoEuro), u"Maximilian Mus");
}

}  // namespace
