// Turns an unsolicited result code into its event, command or action. It
// reads the rest of the code's line from the stream and always leaves the
// stream at the next line with its latch and result cleared. Called by the
// unsolicited reader and by the AT stream when a code comes during a command.
#pragma once

#include <cstdint>

#include "UnsolicitedActions.h"

class AtStream;

void dispatchUnsolicited(AtStream& stream, int keywordIndex,
                         UnsolicitedActions& actions = UnsolicitedActions::library());

// How many registration reports (+CREG: with network 0, +CGREG: with 1) have
// been read, by any thread: a reply read back before the latest report is
// older than it.
uint32_t registrationReportsRead(int network);
