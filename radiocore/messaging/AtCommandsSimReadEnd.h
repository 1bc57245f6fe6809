// The end of a SIM read-out: queued after the reads of every location, it
// completes after them and tells the SMS module that the read-out is over.
#pragma once

#include "Command.h"

namespace AtCommands {

class SimReadEnd : public Command {
 public:
  static constexpr short kFunctionCode = 4166;  // "Cannot read the SMS messages on SIM card"

  SimReadEnd();
  // Sends nothing; the last read's outcome (an empty location) is not its own.
  void execute(AtStream& stream) override;
  void complete() override;
};

}  // namespace AtCommands
