// A network the modem can see, as the operator list reports it.
#pragma once

#include <cstdint>

#include "win32/types.h"

namespace GSM {

class Operator {
 public:
  // The "+COPS" list's <stat>.
  enum Status : int32_t { cUnknown = 0, cAvailable = 1, cCurrent = 2, cForbidden = 3 };

  virtual const WCHAR* getName() const = 0;       // long alphanumeric name
  virtual const WCHAR* getShortName() const = 0;  // short alphanumeric name
  virtual int32_t getCode() const = 0;            // numeric operator code
  virtual Status getStatus() const = 0;

 protected:
  Operator() = default;
  ~Operator() = default;
};

}  // namespace GSM
