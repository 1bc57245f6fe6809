// Turns an unsolicited result code into its event, command or action. It
// reads the rest of the code's line from the stream and always leaves the
// stream at the next line with its latch and result cleared. Called by the
// unsolicited reader and by the AT stream when a code comes during a command.
#pragma once

#include "UnsolicitedActions.h"

class AtStream;

void dispatchUnsolicited(AtStream& stream, int keywordIndex,
                         UnsolicitedActions& actions = UnsolicitedActions::library());
