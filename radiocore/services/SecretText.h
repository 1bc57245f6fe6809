// A PIN, PUK or password held by a command: overwritten before its memory is
// given back.
#pragma once

#include "SecretWipe.h"
#include "StringBuffer.h"

class SecretText {
 public:
  explicit SecretText(const WCHAR* text) : text_(text) {}
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  ~SecretText() { wipeSecret(text_); }
  const WCHAR* get() const { return text_.getText() != nullptr ? text_.getText() : u""; }
  bool isEmpty() const { return text_.isEmpty() || *text_.getText() == 0; }

 private:
  StringBuffer text_;
};
