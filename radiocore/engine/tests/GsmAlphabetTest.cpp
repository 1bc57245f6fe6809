#include "GsmAlphabet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 23.038 clause 6.2.1 as the standard prints it: one column per value of the
// code's high three bits, read top to bottom over the low four bits. The
// escape (column 1, row B) is shown as U+001B, which the library uses for it.
const std::u16string kColumns[8] = {
    u"@£$¥èéùìòÇ\nØø\rÅå",
    u"Δ_ΦΓΛΩΠΨΣΘΞ\x1B" u"ÆæßÉ",
    u" !\"#¤%&'()*+,-./",
    u"0123456789:;<=>?",
    u"¡ABCDEFGHIJKLMNO",
    u"PQRSTUVWXYZÄÖÑÜ§",
    u"¿abcdefghijklmno",
    u"pqrstuvwxyzäöñüà",
};

TEST(GsmAlphabet, EveryCodeGivesTheCharacterOfTheStandardTable) {
  for (int column = 0; column < 8; ++column) {
    ASSERT_EQ(kColumns[column].size(), 16u);
    for (int row = 0; row < 16; ++row) {
      const int code = column * 16 + row;
      EXPECT_EQ(GsmAlphabet::toUnicode(static_cast<int8_t>(code)), kColumns[column][row])
          << "code 0x" << std::hex << code;
    }
  }
}

TEST(GsmAlphabet, ReceivedBytesAbove127HaveNoCharacter) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    EXPECT_EQ(GsmAlphabet::toUnicode(static_cast<int8_t>(byte)), 0xFFFF) << byte;
  }
}

TEST(GsmAlphabet, EveryCharacterOfTheTableButTheEscapeGoesBackToItsCode) {
  for (int column = 0; column < 8; ++column) {
    for (int row = 0; row < 16; ++row) {
      const int code = column * 16 + row;
      if (code == 0x1B) continue;
      EXPECT_EQ(GsmAlphabet::fromUnicode(kColumns[column][row]), code) << "code 0x" << std::hex << code;
    }
  }
}

struct FromUnicodeCase {
  char16_t character;
  int code;
};

TEST(GsmAlphabet, FromUnicodeFoldsAccentsAndRefusesWhatHasNoCode) {
  const FromUnicodeCase cases[] = {
      {u'Ä', 0x5B}, {u'Ω', 0x15}, {u'Δ', 0x10}, {u'Ξ', 0x1A}, {u'ç', 0x09}, {u'Ç', 0x09},
      // folded to the base letter
      {u'À', 'A'}, {u'Ã', 'A'}, {u'È', 'E'}, {u'Ê', 'E'}, {u'Ë', 'E'}, {u'Ì', 'I'}, {u'Ï', 'I'},
      {u'Ò', 'O'}, {u'Õ', 'O'}, {u'Ù', 'U'}, {u'Û', 'U'}, {u'Ý', 'Y'}, {u'á', 'a'}, {u'ã', 'a'},
      {u'ê', 'e'}, {u'ë', 'e'}, {u'í', 'i'}, {u'ï', 'i'}, {u'ó', 'o'}, {u'õ', 'o'}, {u'ú', 'u'},
      {u'û', 'u'}, {u'ý', 'y'}, {u'ÿ', 'y'},
      // no code: the extension table, the escape, controls, look-alike Greek capitals
      {u'[', -1}, {u']', -1}, {u'{', -1}, {u'}', -1}, {u'|', -1}, {u'~', -1}, {u'^', -1},
      {u'\\', -1}, {u'`', -1}, {u'€', -1}, {0x001B, -1}, {0x001A, -1}, {0x0000 + 1, -1},
      {u'Α', -1}, {u'Β', -1}, {u'Ε', -1}, {u'α', -1}, {0x038F, -1}, {0x03B0, -1},
      {u'Ĉ', -1}, {0xFFFF, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GsmAlphabet::fromUnicode(c.character), c.code) << "U+" << std::hex << int(c.character);
    EXPECT_EQ(GsmAlphabet::isRepresentable(c.character), c.code != -1);
  }
}

TEST(GsmAlphabet, RoundTripShowsWhatTheRecipientWillSee) {
  EXPECT_EQ(GsmAlphabet::roundTrip(u'á'), u'a');
  EXPECT_EQ(GsmAlphabet::roundTrip(u'ç'), u'Ç');
  EXPECT_EQ(GsmAlphabet::roundTrip(u'é'), u'é');
  EXPECT_EQ(GsmAlphabet::roundTrip(u'€'), 0xFFFF);
}

}  // namespace
