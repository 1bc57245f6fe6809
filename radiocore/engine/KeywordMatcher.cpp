#include "KeywordMatcher.h"

#include <cstring>

void KeywordMatcher::setTable(const char* const* table, int count) {
  table_ = table;
  count_ = table == nullptr || count < 0 ? 0 : count;
  longest_ = 0;
  for (int i = 0; i < count_; ++i) {
    const int length = table_[i] == nullptr ? 0 : static_cast<int>(std::strlen(table_[i]));
    if (length > longest_) longest_ = length;
  }
  buffer_.reset(count_ > 0 ? new char[static_cast<size_t>(longest_) + 1] : nullptr);
  reset();
}

void KeywordMatcher::reset() {
  candidate_ = 0;
  fed_ = 0;
  matched_ = false;
}

bool KeywordMatcher::candidateBeginsWithFed(int index) const {
  const char* keyword = table_[index];
  if (keyword == nullptr) return false;
  return std::strncmp(keyword, buffer_.get(), static_cast<size_t>(fed_)) == 0 &&
         std::strlen(keyword) >= static_cast<size_t>(fed_);
}

bool KeywordMatcher::feed(char character) {
  if (!buffer_ || candidate_ >= count_ || fed_ >= longest_) return false;
  buffer_[fed_] = character;
  const char* keyword = table_[candidate_];
  const int position = fed_++;
  if (keyword == nullptr || static_cast<int>(std::strlen(keyword)) <= position || keyword[position] != character) {
    do {
      ++candidate_;
    } while (candidate_ < count_ && !candidateBeginsWithFed(candidate_));
    if (candidate_ >= count_) {
      matched_ = false;
      return false;
    }
    keyword = table_[candidate_];
  }
  matched_ = static_cast<int>(std::strlen(keyword)) == fed_;
  return true;
}
