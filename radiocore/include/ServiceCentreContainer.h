// The list of SMS service centres. Entry 0 stands for the SIM's own centre and
// cannot be removed; the others are kept sorted by name without regard to case.
#pragma once

#include "Container.h"
#include "Result.h"
#include "ServiceCentre.h"
#include "win32/types.h"

namespace GSM {

class ServiceCentreContainer : public virtual Container<ServiceCentre*> {
 public:
  virtual Result add(const WCHAR* name, const WCHAR* number) = 0;
  virtual Result remove(int index) = 0;
  // Every entry but the SIM's.
  virtual Result removeAll() = 0;
  // The centre a new message uses.
  virtual int getCurrent() const = 0;
  virtual Result setCurrent(int index) = 0;
  // Set while the list holds the content put in on first use; the messages
  // module clears it once it has handled that.
  virtual bool isInitial() const = 0;
  virtual Result setInitial(bool initial) = 0;

 protected:
  ~ServiceCentreContainer() = default;
};

}  // namespace GSM
