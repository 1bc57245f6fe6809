#include "StatusReportEvent.h"

StatusReportEvent::StatusReportEvent(int status, const WCHAR* recipient, int reference)
    : status_(status), recipient_(recipient), reference_(reference) {}

void StatusReportEvent::dispatch() { delete this; }
