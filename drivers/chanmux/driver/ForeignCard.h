// Another maker's card took the jacket's place in the slot: the driver tells
// the user, disables itself for the next start and reboots the handheld.
#pragma once

#include "DriverTexts.h"
#include "TraceLog.h"

namespace chanmux {

void disableForForeignCard(TraceLog& trace, const DriverTexts& texts);

}  // namespace chanmux
