// A password change ("AT+CPWD") of the PIN, PIN2 or the barring password.
#pragma once

#include "Command.h"
#include "SecretText.h"
#include "Security.h"

namespace AtCommands {

class CPWD : public Command {
 public:
  CPWD(GSM::Security::Facility facility, const WCHAR* oldPassword, const WCHAR* newPassword);
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  GSM::Security::Facility facility_;
  SecretText old_;
  SecretText new_;
};

}  // namespace AtCommands
