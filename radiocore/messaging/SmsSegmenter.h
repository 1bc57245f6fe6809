// Splits a text for sending as short messages of at most 160 characters of
// the GSM default alphabet. The text is converted once into one buffer of GSM
// codes; pages are handed out as ranges of it.
#pragma once

#include <cstdint>
#include <memory>

#include "win32/types.h"

class SmsSegmenter {
 public:
  // The characters one short message carries.
  static constexpr int kMessageLength = 160;
  // Page numbers and counts are single bytes on the way to the modem.
  static constexpr int kMaxPages = 255;

  SmsSegmenter(const WCHAR* text, int length);
  SmsSegmenter(const SmsSegmenter&) = delete;
  SmsSegmenter& operator=(const SmsSegmenter&) = delete;
  virtual ~SmsSegmenter() = default;

  // The next page: its prefix (null for none), the start of its codes in the
  // buffer and its suffix (null for none); returns the number of codes and
  // moves past them. The caller moves currentPage on after each page.
  virtual int nextPage(const char*& prefix, const uint8_t*& start, const char*& suffix) = 0;

  int getGsmLength() const { return gsmLength_; }
  const uint8_t* getGsmText() const { return gsm_.get(); }
  // False when the buffer could not be allocated.
  bool isValid() const { return gsm_ != nullptr || gsmLength_ == 0; }

  int position = 0;
  int currentPage = 1;
  int pageCount = 1;

 protected:
  std::unique_ptr<uint8_t[]> gsm_;
  int gsmLength_ = 0;
  char prefix_[16] = {};
};
