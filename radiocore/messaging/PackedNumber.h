// A dial text packed into nibbles: the form numbers are sent in and compared by.
#pragma once

#include <cstdint>
#include <memory>

#include "win32/types.h"

class PackedNumber {
 public:
  static constexpr int kMaxDigits = 20;
  static constexpr int kDigitBytes = kMaxDigits / 2;

  PackedNumber() { clear(); }

  // Packs the dial text: a leading "+" sets the international flag; letters
  // become keypad digits, separators are skipped; the first character that
  // cannot be dialled, or a "*", ends the number. At most 20 digits are kept.
  void parse(const WCHAR* dialText);

  bool equals(const PackedNumber& other) const;

  // "+" when international, then the digits; zero-terminated, 8-bit.
  std::unique_ptr<char[]> toText() const;

  bool isInternational() const { return international_ != 0; }
  int getDigitCount() const { return count_; }
  const uint8_t* getDigits() const { return digits_; }

 private:
  void clear();

  uint8_t international_;
  uint8_t count_;
  uint8_t digits_[kDigitBytes];  // first digit of a pair in the low nibble
};
