// The SIM's PIN state "AT+CPIN?": ready (device status 16), PIN wanted (13)
// or PUK wanted (14). Only the SIM PIN and PUK themselves stop the device:
// "SIM PIN2", "SIM PUK2" and the other codes of 27.007 leave the SIM usable.
#pragma once

#include "Command.h"

namespace AtCommands {

class CPINQuery : public Command {
 public:
  CPINQuery();
  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

  // The device status for a "+CPIN:" state word.
  static int statusOf(const WCHAR* word);

 private:
  int state_;
};

}  // namespace AtCommands

// Submits the query; the Result says whether it was queued.
GSM::Result submitPinStateQuery();
