/*
 * Stores an arrived message under a new id and then announces it; an id of 0 means the store
 * failed and silences the announcement.
 */
#include "MessageArrival.h"

#include <mutex>

#include "MessageContainer.h"
#include "MessageSound.h"
#include "ModuleNotifications.h"
#include "SmsEventHandler.h"

int32_t storeArrivedMessage(GSM::MessageContainer& box, GSM::Message& message) {
  // Held over both steps, so no other holder of the lock can take the same id in between.
  std::lock_guard<std::recursive_mutex> guard(GSM::MessageContainer::lock());
  const int32_t id = box.getNextId();
  message.setId(id);
  return box.insert(&message) ? id : 0;
}

void announceArrivedMessage(int32_t id, GSM::Message::Status status, bool openNotification) {
  if (id == 0) return;
  GSM::SmsEventHandler::notifyAll(id, status);
  if (openNotification) invokeOpenMessageNotification(id);
  playMessageSound();
}
