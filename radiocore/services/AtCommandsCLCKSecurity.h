// A SIM facility lock ("AT+CLCK") changed with a password or queried. The
// completion stores the new status and tells the security handlers.
#pragma once

#include "Command.h"
#include "SecretText.h"
#include "Security.h"

namespace AtCommands {

class CLCKSecurity : public Command {
 public:
  // `status` is the wanted status (3 unlock, 4 lock) or 1 for a query;
  // `previous` is the cached status before the command, kept when it fails.
  CLCKSecurity(GSM::Security::Facility facility, GSM::Security::Status status, const WCHAR* password,
               GSM::Security::Status previous);
  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

 private:
  bool isQuery() const { return status_ == GSM::Security::cQuerying; }

  GSM::Security::Facility facility_;
  GSM::Security::Status status_;
  GSM::Security::Status previous_;
  SecretText password_;
  bool lineRead_ = false;
};

}  // namespace AtCommands
