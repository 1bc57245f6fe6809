// The bearer the modem sends messages on: "AT+CGSMS?".
#pragma once

#include "Command.h"

namespace AtCommands {

class CGSMSQuery : public Command {
 public:
  CGSMSQuery();
  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

 private:
  int service_ = -1;
};

}  // namespace AtCommands
