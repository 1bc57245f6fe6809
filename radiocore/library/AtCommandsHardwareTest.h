// The diagnostics program's hardware test: seven steps (numbered 2 to 8) that
// ask the modem for its identity, the SIM, the PIN state, the band, the GPRS
// registration and context, and the calls. Each step's outcome goes to the
// user-interface thread as a HardwareTestEvent.
#pragma once

#include "Command.h"

namespace AtCommands {

class HardwareTest : public Command {
 public:
  HardwareTest();
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  void report(AtStream& stream, int step, int32_t first, int32_t second = 0, int32_t third = 0);
};

}  // namespace AtCommands
