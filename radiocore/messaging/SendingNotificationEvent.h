// The progress of a message being sent, for the messaging module's window.
#pragma once

#include "Event.h"
#include <cstdint>

class SendingNotificationEvent : public Event {
 public:
  SendingNotificationEvent(const int32_t (&values)[6]);

  void dispatch() override;

 private:
  int32_t values_[6];
};
