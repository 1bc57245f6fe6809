// Opens the SMS module's notification of a newly arrived message (its entry
// "openMessageNotification").
//
// Seam: the module loader is not in the library yet, so no module is loaded
// and nothing is opened. The module loader replaces it.
#pragma once

#include <cstdint>

void openMessageNotification(int32_t messageId);
