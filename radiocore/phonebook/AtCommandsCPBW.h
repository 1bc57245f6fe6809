// The write of every SIM phone-book position ("AT+CPBW=index,...", a bare
// index for an empty position). It stops at the first position the modem
// refuses.
#pragma once

#include "Command.h"

namespace AtCommands {

class CPBW : public Command {
 public:
  // Without `writeDeletions` empty positions are left as the SIM has them.
  explicit CPBW(bool writeDeletions);
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  bool writeDeletions_;
};

}  // namespace AtCommands
