// The SIM's PIN state ("AT+CPIN?") as a device status: "READY" 16, "SIM PIN"
// and a phone or network lock's code ("PH-SIM PIN", "PH-NET PIN", ...) 13,
// "SIM PUK" and a lock's PUK 14; PIN2 or PUK2 wanted leaves 16, since the SIM
// itself can be used. A SIM PIN wanted after a modem restart is answered with
// the device's cached PIN when it allows.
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
  bool simPinWanted_ = false;
};

}  // namespace AtCommands

// Submits the query with the operation's own code (4103); the Result says
// whether it was queued.
GSM::Result submitPinStateQuery();
