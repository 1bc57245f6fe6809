// Sends a long text as separate short messages that each begin with a
// visible page number "k/n ", so that the recipient can put them in order.
#pragma once

#include "SmsSegmenter.h"

class NumberedSegmenter : public SmsSegmenter {
 public:
  NumberedSegmenter(const WCHAR* text, int length);

  // The page count for a text of `gsmLength` codes; above kMaxPages for a
  // text too long to send.
  static int countPages(int gsmLength);

  int nextPage(const char*& prefix, const uint8_t*& start, const char*& suffix) override;

  bool isTooLong() const { return pageCount > kMaxPages; }
};
