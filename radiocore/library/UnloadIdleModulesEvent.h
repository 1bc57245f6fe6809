// Unloads the modules that reported themselves idle, from the receiver
// window, after the module's own call has returned.
#pragma once

#include "Event.h"

class UnloadIdleModulesEvent : public Event {
 public:
  void dispatch() override;
};
