// A client's view of the security outcomes: constructing one registers it,
// destroying it unregisters it; copies are not registered.
#pragma once

#include "EventHandlerList.h"
#include "Security.h"

namespace GSM {

class SecurityEventHandler : public RegisteredHandler<SecurityEventHandler> {
 public:
  SecurityEventHandler() = default;
  SecurityEventHandler(const SecurityEventHandler&) = default;
  SecurityEventHandler& operator=(const SecurityEventHandler&) = default;
  virtual ~SecurityEventHandler() = default;

  virtual void eventStatusChanged(Security::Facility) {}
  virtual void eventStatusFailure(Security::Facility, const Result&) {}
  virtual void eventPasswordChanged(Security::Facility) {}
  virtual void eventPasswordFailure(Security::Facility, const Result&) {}

  static EventHandlerList<SecurityEventHandler>& handlerList();
};

}  // namespace GSM
