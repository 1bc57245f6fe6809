// The scan for unread messages on the SIM: a PDU-mode listing of the received
// unread messages, each of which is then read in text mode as unread (the
// listing itself marks them read).
#pragma once

#include "Command.h"

namespace AtCommands {

class CMGL : public Command {
 public:
  static constexpr short kFunctionCode = 4165;  // "Cannot check the number of SMS messages on SIM card"

  CMGL();
  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override { delete this; }
};

}  // namespace AtCommands
