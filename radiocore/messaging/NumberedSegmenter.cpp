#include "NumberedSegmenter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

NumberedSegmenter::NumberedSegmenter(const WCHAR* text, int length) : SmsSegmenter(text, length) {
  pageCount = countPages(gsmLength_);
}

// Each page holds 160 codes less its prefix: 156 while page and count have
// one digit each, 155 or 154 with a two-digit count, 154 to 152 with three.
int NumberedSegmenter::countPages(int gsmLength) {
  if (gsmLength <= kMessageLength) return 1;
  if (gsmLength <= 1404) return (gsmLength + 155) / 156;
  if (gsmLength <= 15255) return (gsmLength + 144) / 154;
  return (gsmLength + 43) / 152;
}

int NumberedSegmenter::nextPage(const char*& prefix, const uint8_t*& start, const char*& suffix) {
  suffix = nullptr;
  const int left = std::max(0, gsmLength_ - position);
  start = gsm_ ? gsm_.get() + std::min(position, gsmLength_) : nullptr;
  int room = kMessageLength;
  if (pageCount <= 1) {
    prefix = nullptr;
  } else {
    std::snprintf(prefix_, sizeof prefix_, "%d/%d ", currentPage, pageCount);
    prefix = prefix_;
    room -= static_cast<int>(std::strlen(prefix_));
  }
  const int length = (pageCount <= 1 || currentPage >= pageCount) ? left : std::min(left, room);
  position += length;
  return length;
}
