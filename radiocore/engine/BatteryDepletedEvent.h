// The jacket powered down and no longer identifies itself: its battery is
// empty. The user is told on the user-interface thread, and the program ends
// there, so that the thread that read the modem's line is not held by the
// message box.
#pragma once

#include "Event.h"

class BatteryDepletedEvent : public Event {
 public:
  void dispatch() override;
};
