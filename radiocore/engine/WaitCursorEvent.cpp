#include "WaitCursorEvent.h"

void postWaitCursorEvent(bool) {}
