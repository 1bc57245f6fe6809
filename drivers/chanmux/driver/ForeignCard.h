// Another maker's card took the jacket's place in the slot: the driver tells
// the user, disables itself for the next start and reboots the handheld.
#pragma once

#include "TraceLog.h"

namespace chanmux {

void disableForForeignCard(TraceLog& trace);

}  // namespace chanmux
