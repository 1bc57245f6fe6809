// A network's USSD answer: its mode m and its text.
#pragma once

#include "Event.h"
#include "StringBuffer.h"

class UssdEvent : public Event {
 public:
  UssdEvent(int mode, const WCHAR* text);

  void dispatch() override;
  int getMode() const { return mode_; }
  const WCHAR* getText() const { return text_.getText(); }

  static constexpr int kFurtherActionRequired = 2;

 private:
  int mode_;
  StringBuffer text_;
};
