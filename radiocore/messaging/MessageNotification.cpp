#include "MessageNotification.h"

void openMessageNotification(int32_t) {}
