// Opens the SMS module's notification of a newly arrived message (its entry
// "openMessageNotification"), loading the module when it is not loaded yet.
#pragma once

#include <cstdint>

void openMessageNotification(int32_t messageId);
