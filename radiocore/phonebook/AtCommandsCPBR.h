// The read of every SIM phone-book position ("AT+CPBR=first,last"). Each
// entry reaches the SIM folder as an event on the user-interface thread, so
// the positions arrive in SIM order.
#pragma once

#include "Command.h"

namespace AtCommands {

class CPBR : public Command {
 public:
  CPBR(int count, int firstIndex);
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  // False when the line is malformed (the read then ends).
  bool readEntry(AtStream& stream);

  int count_;
  int firstIndex_;
};

}  // namespace AtCommands
