// A tone the handheld cannot play itself, played by the modem
// ("AT+STTONE=1,tone,duration"); the modem reports its end with "+STTONE:".
#pragma once

#include "Command.h"

namespace AtCommands {

class STTONE : public Command {
 public:
  STTONE(int tone, int durationMs);
  void execute(AtStream& stream) override;
  void complete() override { delete this; }

 private:
  int tone_;
  int duration_;
};

}  // namespace AtCommands
