// A cell-broadcast page: whether it was stored, and its channel.
#pragma once

#include "Event.h"

class CbMessageEvent : public Event {
 public:
  CbMessageEvent(bool stored, int channel);

  void dispatch() override;
  bool isStored() const { return stored_; }
  int getChannel() const { return channel_; }

 private:
  bool stored_;
  int channel_;
};
