// Calls into the plug-in modules' notification entries.
//
// Seam: the module loader does not exist yet, so no module is loaded and
// nothing is called. The module loader replaces this.
#pragma once

#include <cstdint>

void invokeOpenSendingNotification(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
