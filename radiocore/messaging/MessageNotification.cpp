#include "MessageNotification.h"

#include "ModuleNotifications.h"

// A module that cannot be loaded leaves the message in the inbox unannounced;
// the loader has reported why.
void openMessageNotification(int32_t messageId) { invokeOpenMessageNotification(messageId); }
