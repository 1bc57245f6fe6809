/*
 * Carries six integers to invokeOpenSendingNotification and then deletes itself, so it must be
 * created with new and not used after dispatch().
 */
#include "SendingNotificationEvent.h"

#include "ModuleNotifications.h"

SendingNotificationEvent::SendingNotificationEvent(const int32_t (&values)[6]) : values_{values[0], values[1], values[2], values[3], values[4], values[5]} {}

void SendingNotificationEvent::dispatch() {
  invokeOpenSendingNotification(values_[0], values_[1], values_[2], values_[3], values_[4], values_[5]);
  delete this;
}
