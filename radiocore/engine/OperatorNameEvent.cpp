#include "OperatorNameEvent.h"

OperatorNameEvent::OperatorNameEvent(AtStream&) {}

void OperatorNameEvent::dispatch() { delete this; }
