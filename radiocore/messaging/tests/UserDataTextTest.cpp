#include "UserDataText.h"

#include <gtest/gtest.h>

namespace {

using UserDataText::Alphabet;

TEST(UserDataText, MessageSchemesGiveTheAlphabetOfTheirGroup) {
  struct Case {
    int dcs;
    Alphabet alphabet;
  };
  for (const Case& c : {Case{0x00, Alphabet::kGsm7}, Case{0x04, Alphabet::kEightBit}, Case{0x08, Alphabet::kUcs2},
                        Case{0x0C, Alphabet::kGsm7},          // reserved alphabet
                        Case{0x18, Alphabet::kUcs2},          // with a message class
                        Case{0x28, Alphabet::kUndecodable},   // compressed
                        Case{0x48, Alphabet::kUcs2},          // marked for automatic deletion
                        Case{0x80, Alphabet::kGsm7},          // reserved group
                        Case{0xC8, Alphabet::kGsm7},          // message waiting, discard
                        Case{0xD8, Alphabet::kGsm7},          // message waiting, store
                        Case{0xE8, Alphabet::kUcs2},          // message waiting, store, UCS2
                        Case{0xF0, Alphabet::kGsm7}, Case{0xF4, Alphabet::kEightBit}}) {
    EXPECT_EQ(UserDataText::alphabetOfMessage(c.dcs), c.alphabet) << std::hex << c.dcs;
  }
}

TEST(UserDataText, HexadecimalDataBecomesTheMessageText) {
  struct Case {
    int dcs;
    int firstOctet;
    std::u16string data;
    std::u16string text;
  };
  for (const Case& c : {
           Case{0x08, 0x04, u"041F0440043804320435044200210020263A", u"Привет! ☺"},
           Case{0x04, 0x04, u"48690a", u"Hi\n"},
           Case{0x00, 0x04, u"0041", u"0041"},  // the default alphabet is text already
           // A concatenation header (length 5: element 0, 3 octets: reference,
           // total, sequence) before the UCS2 text.
           Case{0x08, 0x44, u"050003A7020100480069", u"Hi"},
           Case{0xF4, 0x44, u"0270004142", u"AB"},  // a header of two octets, 8-bit data
           // Not the announced form: kept as the modem gave it.
           Case{0x08, 0x04, u"041F04", u"041F04"}, Case{0x08, 0x04, u"041F 0440", u"041F 0440"},
           Case{0x08, 0x44, u"09000300", u"09000300"},  // header longer than the data
           Case{0x28, 0x04, u"0041", u"0041"}}) {
    EXPECT_EQ(UserDataText::messageText(c.dcs, c.firstOctet, c.data), c.text) << std::hex << c.dcs;
  }
}

}  // namespace
