// The SIM phone book's capability query ("AT+CPBR=?"): its positions and the
// lengths of its numbers and texts. Its completion sets up both SIM folders.
#pragma once

#include "Command.h"

namespace AtCommands {

class CPBRTest : public Command {
 public:
  CPBRTest();
  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

  int first = -1;
  int last = -1;
  int numberLength = 20;
  int textLength = 10;
};

}  // namespace AtCommands
