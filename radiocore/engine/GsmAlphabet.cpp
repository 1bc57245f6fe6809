#include "GsmAlphabet.h"

#include <array>

namespace GsmAlphabet {
namespace {

// 23.038 clause 6.2.1, in code order. 0x1B, the escape to the extension
// table, stands for itself: the library has no extension table.
constexpr std::array<char16_t, 128> kDefaultAlphabet = {
    0x0040, 0x00A3, 0x0024, 0x00A5, 0x00E8, 0x00E9, 0x00F9, 0x00EC,  // 0x00
    0x00F2, 0x00C7, 0x000A, 0x00D8, 0x00F8, 0x000D, 0x00C5, 0x00E5,  // 0x08
    0x0394, 0x005F, 0x03A6, 0x0393, 0x039B, 0x03A9, 0x03A0, 0x03A8,  // 0x10
    0x03A3, 0x0398, 0x039E, 0x001B, 0x00C6, 0x00E6, 0x00DF, 0x00C9,  // 0x18
    0x0020, 0x0021, 0x0022, 0x0023, 0x00A4, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 0x28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 0x38
    0x00A1, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 0x48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x00C4, 0x00D6, 0x00D1, 0x00DC, 0x00A7,  // 0x58
    0x00BF, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 0x68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x00E4, 0x00F6, 0x00F1, 0x00FC, 0x00E0,  // 0x78
};

constexpr uint8_t kNone = 0xFF;

struct Fold {
  char16_t first;
  char16_t last;
  uint8_t code;
};

// Latin letters without a code of their own go to their base letter, so a
// user's accented text still reaches the modem readable.
constexpr Fold kFolds[] = {
    {0x00C0, 0x00C3, 'A'}, {0x00C8, 0x00C8, 'E'}, {0x00CA, 0x00CB, 'E'},
    {0x00CC, 0x00CF, 'I'}, {0x00D2, 0x00D5, 'O'}, {0x00D9, 0x00DB, 'U'},
    {0x00DD, 0x00DD, 'Y'}, {0x00E1, 0x00E3, 'a'}, {0x00EA, 0x00EB, 'e'},
    {0x00ED, 0x00EF, 'i'}, {0x00F3, 0x00F5, 'o'}, {0x00FA, 0x00FB, 'u'},
    {0x00FD, 0x00FD, 'y'}, {0x00FF, 0x00FF, 'y'},
    {0x00E7, 0x00E7, 0x09},  // small c with cedilla: the alphabet has only the capital
};

constexpr std::array<uint8_t, 256> makeLatinTable() {
  std::array<uint8_t, 256> table{};
  for (auto& entry : table) entry = kNone;
  for (int code = 0; code < 128; ++code) {
    const char16_t c = kDefaultAlphabet[static_cast<size_t>(code)];
    if (c < 0x100 && code != kEscape) table[c] = static_cast<uint8_t>(code);
  }
  for (const Fold& fold : kFolds) {
    for (char16_t c = fold.first; c <= fold.last; ++c) table[c] = fold.code;
  }
  return table;
}

constexpr char16_t kGreekFirst = 0x0390;
constexpr char16_t kGreekLast = 0x03AF;

// Only the ten capitals of the alphabet; Greek capitals that look like Latin
// letters have no code.
constexpr std::array<uint8_t, kGreekLast - kGreekFirst + 1> makeGreekTable() {
  std::array<uint8_t, kGreekLast - kGreekFirst + 1> table{};
  for (auto& entry : table) entry = kNone;
  for (int code = 0; code < 128; ++code) {
    const char16_t c = kDefaultAlphabet[static_cast<size_t>(code)];
    if (c >= kGreekFirst && c <= kGreekLast) table[c - kGreekFirst] = static_cast<uint8_t>(code);
  }
  return table;
}

constexpr auto kLatin = makeLatinTable();
constexpr auto kGreek = makeGreekTable();

}  // namespace

WCHAR toUnicode(int8_t code) {
  if (code < 0) return kNoCharacter;
  return kDefaultAlphabet[static_cast<size_t>(code)];
}

int fromUnicode(WCHAR character) {
  uint8_t code = kNone;
  if (character < kLatin.size()) {
    code = kLatin[character];
  } else if (character >= kGreekFirst && character <= kGreekLast) {
    code = kGreek[character - kGreekFirst];
  }
  return code == kNone ? kNoCode : code;
}

bool isRepresentable(WCHAR character) { return fromUnicode(character) != kNoCode; }

WCHAR roundTrip(WCHAR character) {
  const int code = fromUnicode(character);
  return code == kNoCode ? kNoCharacter : toUnicode(static_cast<int8_t>(code));
}

}  // namespace GsmAlphabet
