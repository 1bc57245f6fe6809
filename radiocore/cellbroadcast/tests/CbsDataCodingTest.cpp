#include "CbsDataCoding.h"

#include <gtest/gtest.h>

namespace {

using CbsDataCoding::Alphabet;

TEST(CbsDataCoding, SchemesGiveTheAlphabetOfTheirCodingGroup) {
  struct Case {
    int dcs;
    Alphabet alphabet;
  };
  for (const Case& c : {Case{0x01, Alphabet::kGsm7},   // English
                        Case{0x0F, Alphabet::kGsm7},   // language unspecified
                        Case{0x10, Alphabet::kGsm7},   // language in the first characters
                        Case{0x11, Alphabet::kUcs2},   // UCS2, packed language first
                        Case{0x12, Alphabet::kGsm7},   // reserved
                        Case{0x32, Alphabet::kGsm7},   // languages unspecified
                        Case{0x40, Alphabet::kGsm7},   // general, default alphabet
                        Case{0x44, Alphabet::kEightBit}, Case{0x48, Alphabet::kUcs2},
                        Case{0x59, Alphabet::kUcs2},   // class 1 meaning too
                        Case{0x4C, Alphabet::kGsm7},   // reserved alphabet
                        Case{0x68, Alphabet::kUndecodable},  // compressed
                        Case{0x90, Alphabet::kGsm7},   // reserved group
                        Case{0xE0, Alphabet::kUndecodable},  // WAP
                        Case{0xF1, Alphabet::kGsm7}, Case{0xF5, Alphabet::kEightBit}}) {
    EXPECT_EQ(CbsDataCoding::alphabetOf(c.dcs), c.alphabet) << std::hex << c.dcs;
  }
}

TEST(CbsDataCoding, HexadecimalPagesDecodeToTheirCharacters) {
  struct Case {
    int dcs;
    std::u16string page;
    std::u16string text;
  };
  for (const Case& c : {
           // UCS2: "Привет", each character two octets, high first.
           Case{0x48, u"041F04400438043204350442", u"Привет"},
           Case{0x48, u"00480069002000A320AC", u"Hi £€"},
           // "en" packed in two septets (0x65, 0x37 with two zero fill bits), then "Hi".
           Case{0x11, u"653700480069", u"Hi"},
           // 8-bit octets, each one character; small hex digits as well.
           Case{0x44, u"486921", u"Hi!"}, Case{0xF5, u"e9", u"\u00e9"},
           // The default alphabet is text already.
           Case{0x01, u"486921", u"486921"},
           // Not the announced hexadecimal form: kept as the modem gave it.
           Case{0x48, u"041F044", u"041F044"}, Case{0x48, u"041F04", u"041F04"},
           Case{0x44, u"48 69", u"48 69"}, Case{0x11, u"65", u"65"},
           Case{0x68, u"041F", u"041F"}}) {
    EXPECT_EQ(CbsDataCoding::decodePage(c.dcs, c.page), c.text) << std::hex << c.dcs;
  }
}

}  // namespace
