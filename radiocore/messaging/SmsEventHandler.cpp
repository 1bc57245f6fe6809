/*
 * Passes a message's status change to each handler in one shared list, which is created on first
 * use.
 */
#include "SmsEventHandler.h"

namespace GSM {

EventHandlerList<SmsEventHandler>& SmsEventHandler::handlerList() {
  static EventHandlerList<SmsEventHandler> list;
  return list;
}

void SmsEventHandler::notifyAll(int32_t id, Message::Status status) {
  handlerList().forEach([&](SmsEventHandler& handler) { handler.eventMessageStatusChanged(id, status); });
}

}  // namespace GSM
