// A phone number: its text and its kind.
#pragma once

#include "Contact.h"
#include "StringBuffer.h"

class PhoneNumberImpl : public GSM::PhoneNumber {
 public:
  PhoneNumberImpl(const WCHAR* number, Id id);
  // From null: empty text, kind 0.
  explicit PhoneNumberImpl(GSM::PhoneNumber* other);
  virtual ~PhoneNumberImpl() = default;

  const WCHAR* getNumber() override;
  Id getId() override { return id_; }

 private:
  StringBuffer number_;
  Id id_;
};
