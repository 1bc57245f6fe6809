// A cell-broadcast page: whether it was stored, and its channel.
#pragma once

#include "Event.h"

class CbMessageEvent : public Event {
 public:
  CbMessageEvent(bool stored, int channel);

  void dispatch() override;

 private:
  bool stored_;
  int channel_;
};
