#include "ModuleNotifications.h"

void invokeOpenSendingNotification(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
