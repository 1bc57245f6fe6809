#include "UnsolicitedDispatcher.h"

#include "AtStream.h"

void dispatchUnsolicited(AtStream& stream, int) { stream.finishResponse(AtStream::cSkipLineAndReset); }
