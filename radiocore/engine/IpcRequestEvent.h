// A cross-process request seen by the forwarder thread; nothing further is
// done with it on the user-interface thread.
#pragma once

#include "Event.h"

class IpcRequestEvent : public Event {
 public:
  IpcRequestEvent(int type);

  void dispatch() override;

 private:
  int type_;
};
