// The SIM's PIN state ("AT+CPIN?") as a device status: "READY" 16, "SIM PIN"
// 13, "SIM PUK" 14; any other state (PIN2 or PUK2 wanted, a network or phone
// lock) leaves 16, since the SIM itself can be used. A PIN wanted after a
// modem restart is answered with the device's cached PIN when it allows.
#pragma once

#include "Command.h"

namespace AtCommands {

class CPINQuery : public Command {
 public:
  CPINQuery();
  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

  int getState() const { return state_; }
  // The device status of one 27.007 +CPIN <code> word.
  static int statusOf(const WCHAR* word);

 private:
  int state_;
};

}  // namespace AtCommands

// Submits the query with the operation's own code (4103); the Result says
// whether it was queued.
GSM::Result submitPinStateQuery();
