#include "BatteryQuery.h"

void submitBatteryQuery() {}
