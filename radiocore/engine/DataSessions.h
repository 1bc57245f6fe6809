// The data statistics' session bounds, which the multiplexer's critical-error
// codes report on DriverThread.
#pragma once

#include "Statistics.h"
