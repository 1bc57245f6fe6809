// Reads one keyword of a table from the stream and stores its index; a
// keyword that is the beginning of a longer one wins as soon as it is read.
#pragma once

#include "KeywordMatcher.h"

class AtStream;

class KeywordField {
 public:
  KeywordField(int& target, int defaultValue, const char* const* table, int count)
      : target_(target), default_(defaultValue), matcher_(table, count) {}
  // False, with the default in the target, when no keyword was read.
  bool read(AtStream& stream);

 private:
  int& target_;
  int default_;
  KeywordMatcher matcher_;
};
