// One SMS service centre as the modules see it.
#pragma once

#include "win32/types.h"

namespace GSM {

class ServiceCentre {
 public:
  // Null when the text is empty.
  virtual const WCHAR* getName() const = 0;
  virtual const WCHAR* getNumber() const = 0;

 protected:
  virtual ~ServiceCentre() = default;
};

}  // namespace GSM
