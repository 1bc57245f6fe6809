// Call barring through the facility lock ("AT+CLCK"): a query of one
// direction's facilities, or a lock or unlock with the barring password.
// Unlocking needs the facility that is active; when the direction's status is
// not known yet, the command asks first and then sends the change as a
// follow-up command.
#pragma once

#include "CallBarring.h"
#include "Command.h"
#include "SecretText.h"

namespace AtCommands {

class CLCK : public Command {
 public:
  // A query of the direction.
  explicit CLCK(bool incoming);
  // A change; `current` is the direction's cached status when it was asked
  // for. An unlock with an unknown current status queries first.
  CLCK(GSM::CallBarring::Status status, const WCHAR* password, GSM::CallBarring::Status current);

  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

  // The 27.007 facility of a status ("AI", "OX" ...).
  static const char* facilityOf(GSM::CallBarring::Status status);
  static bool isIncoming(GSM::CallBarring::Status status) { return status < GSM::CallBarring::cOutgoingNone; }

 private:
  void askFacilities(AtStream& stream);
  void sendChange(AtStream& stream);
  void completeFollowUp();

  bool incoming_;
  bool query_;
  bool followUp_ = false;
  GSM::CallBarring::Status status_;
  GSM::CallBarring::Status wanted_ = GSM::CallBarring::cNotRead;
  GSM::CallBarring::Status current_ = GSM::CallBarring::cNotRead;
  SecretText password_;
  bool active_ = false;
};

}  // namespace AtCommands
