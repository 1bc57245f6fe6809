// Modules derive from this to follow message changes: a handler hears, on the
// user-interface thread, of every message stored by its editor, read from the
// SIM, changed, removed (status 0) or sent. Constructing one registers it,
// destroying it removes it; a copy is not registered.
#pragma once

#include <cstdint>

#include "EventHandlerList.h"
#include "Message.h"

namespace GSM {

class SmsEventHandler : public RegisteredHandler<SmsEventHandler> {
 public:
  SmsEventHandler() = default;
  SmsEventHandler(const SmsEventHandler& other) = default;
  SmsEventHandler& operator=(const SmsEventHandler& other) = default;
  virtual ~SmsEventHandler() = default;

  virtual void eventMessageStatusChanged(int32_t /*id*/, Message::Status /*status*/) {}

  static EventHandlerList<SmsEventHandler>& handlerList();
  // Tells every registered handler.
  static void notifyAll(int32_t id, Message::Status status);
};

}  // namespace GSM
