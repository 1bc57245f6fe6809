// Recognises one of a table of keywords, fed one character at a time. The
// candidate only moves forward in the table (it is always the first keyword
// that begins with everything fed), so the table needs no ordering: "+CMTI:"
// before "+CMT:" still finds "+CMT:".
#pragma once

#include <memory>

class KeywordMatcher {
 public:
  KeywordMatcher() = default;
  KeywordMatcher(const char* const* table, int count) { setTable(table, count); }
  KeywordMatcher(const KeywordMatcher&) = delete;
  KeywordMatcher& operator=(const KeywordMatcher&) = delete;

  void setTable(const char* const* table, int count);
  void reset();

  // False once no keyword begins with the characters fed, or when as many
  // characters as the longest keyword have been fed.
  bool feed(char character);

  int getIndex() const { return candidate_; }
  bool isMatched() const { return matched_; }

 private:
  bool candidateBeginsWithFed(int index) const;

  const char* const* table_ = nullptr;
  int count_ = 0;
  int candidate_ = 0;
  int fed_ = 0;
  int longest_ = 0;
  std::unique_ptr<char[]> buffer_;
  bool matched_ = false;
};
