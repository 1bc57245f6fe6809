// Reads raw text into its target: up to a terminator (consumed, not kept) or
// exactly a number of characters; optionally converted from the GSM alphabet.
#pragma once

#include "StringBuffer.h"

class AtStream;

class RawText {
 public:
  RawText(StringBuffer& target, const char* terminator, bool fromGsmAlphabet)
      : target_(target), terminator_(terminator), fromGsm_(fromGsmAlphabet) {}
  RawText(StringBuffer& target, int count, bool fromGsmAlphabet)
      : target_(target), count_(count), fromGsm_(fromGsmAlphabet) {}
  AtStream& read(AtStream& stream) const;

 private:
  WCHAR convert(char byte) const;

  StringBuffer& target_;
  const char* terminator_ = nullptr;
  int count_ = 0;
  bool fromGsm_;
};
