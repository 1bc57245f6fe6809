#include "Request.h"

#include "EventReceiver.h"

bool Request::attach() {
  complete_ = false;
  return EventReceiver::get().addRequest(this);
}

void Request::detach() { EventReceiver::get().removeRequest(this); }

void Request::markComplete() {
  complete_ = true;
  EventReceiver::get().notifyComplete();
}
