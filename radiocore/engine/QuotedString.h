// Reads a quoted text in the GSM alphabet into its target (cleared when the
// reader is built). The text ends at the closing quote, or at a carriage
// return, which stays unread, when the modem left the quote off.
#pragma once

#include "StringBuffer.h"

class AtStream;

class QuotedString {
 public:
  QuotedString(StringBuffer& target, bool quoteRequired) : target_(target), quoteRequired_(quoteRequired) {
    target_.clear();
  }
  AtStream& read(AtStream& stream) const;

 private:
  StringBuffer& target_;
  bool quoteRequired_;
};
