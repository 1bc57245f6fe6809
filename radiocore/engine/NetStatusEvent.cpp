#include "NetStatusEvent.h"

void postNetStatusEvent(int, int) {}
