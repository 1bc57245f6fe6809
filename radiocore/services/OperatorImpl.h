// One entry of the operator list.
#pragma once

#include "Operator.h"
#include "StringBuffer.h"

class OperatorImpl : public GSM::Operator {
 public:
  // The numeric text becomes the code (0 when it is no decimal number).
  OperatorImpl(int status, const WCHAR* name, const WCHAR* shortName, const WCHAR* numeric);
  virtual ~OperatorImpl() = default;

  const WCHAR* getName() const override { return name_.getText(); }
  const WCHAR* getShortName() const override { return shortName_.getText(); }
  int32_t getCode() const override { return code_; }
  Status getStatus() const override { return status_; }
  void setStatus(Status status) { status_ = status; }

  // How many digits the network wrote the code with: a leading zero counts.
  int getDigits() const { return digits_; }

  static int32_t codeOf(const WCHAR* numeric);

 private:
  StringBuffer name_;
  StringBuffer shortName_;
  int32_t code_;
  int digits_;
  Status status_;
};
