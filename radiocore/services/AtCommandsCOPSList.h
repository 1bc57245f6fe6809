// The networks the modem can see ("AT+COPS=?"): groups of
// (<stat>,"<long>","<short>","<numeric>") up to the modes' ranges.
#pragma once

#include "Command.h"
#include "OperatorList.h"

namespace AtCommands {

class COPSList : public Command {
 public:
  COPSList();

  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

  // Owned until the completion moves them; what is left goes with the command.
  OperatorList& entries() { return entries_; }

 private:
  OperatorList entries_;
};

}  // namespace AtCommands
