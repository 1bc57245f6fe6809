// What a wait on the AT stream expects: a line beginning with a response
// prefix, a final result, and on the way any unsolicited result code.
#pragma once

#include "KeywordMatcher.h"

class AtResponse {
 public:
  // Index of each final result in finalMatcher's table (V.25ter / 27.007 / 27.005).
  enum FinalResult { cOk = 0, cError = 1, cCmeError = 2, cCmsError = 3 };

  // `required` counts only with a prefix: an "OK" before the prefixed line
  // does not end the wait then.
  explicit AtResponse(const char* prefix = nullptr, bool required = false);

  void reset();

  const char* getPrefix() const { return prefix_; }
  bool isRequired() const { return required_; }
  KeywordMatcher& prefixMatcher() { return prefixMatcher_; }
  KeywordMatcher& finalMatcher() { return finalMatcher_; }
  KeywordMatcher& unsolicitedMatcher() { return unsolicitedMatcher_; }

 private:
  const char* prefix_;
  bool required_;
  KeywordMatcher prefixMatcher_;
  KeywordMatcher finalMatcher_;
  KeywordMatcher unsolicitedMatcher_;
};

class AtStream;

// Waits for a line with the prefix; false (the stream's result says why)
// when the exchange ended first.
bool expectLine(AtStream& stream, const char* prefix);
