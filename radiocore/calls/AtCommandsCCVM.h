// The voice-mailbox number ("+CCVM?"): the first non-empty number the modem
// gives is stored in the main preferences.
#pragma once

#include "Command.h"
#include "StringBuffer.h"

namespace AtCommands {

class CCVM : public Command {
 public:
  CCVM();
  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

 private:
  StringBuffer number_;
};

}  // namespace AtCommands
