#include "Event.h"

#include "EventReceiver.h"

bool Event::post(Event* event) {
  if (event == nullptr) return false;
  if (EventReceiver::get().postEvent(event)) return true;
  delete event;
  return false;
}
