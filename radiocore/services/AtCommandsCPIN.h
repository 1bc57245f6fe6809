// PIN or PUK entry ("AT+CPIN"): by the user, or the device's automatic
// re-entry of the PIN it cached. The completion moves the device on.
#pragma once

#include "Command.h"
#include "SecretText.h"

namespace AtCommands {

class CPIN : public Command {
 public:
  // `puk` null or empty for a PIN entry; `pin` is the PIN, or the new PIN
  // after a PUK.
  CPIN(const WCHAR* puk, const WCHAR* pin, bool automatic);
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  SecretText puk_;
  SecretText pin_;
  bool automatic_;
};

}  // namespace AtCommands
