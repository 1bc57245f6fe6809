// A caller's number for an incoming call (kind 1) or a waiting call (kind 2).
#pragma once

#include "Event.h"
#include "StringBuffer.h"

class CallerIdEvent : public Event {
 public:
  CallerIdEvent(const WCHAR* number, int kind);

  void dispatch() override;
  const WCHAR* getNumber() const { return number_.getText(); }
  int getKind() const { return kind_; }

 private:
  StringBuffer number_;
  int kind_;
};
