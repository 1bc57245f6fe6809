// PIN or PUK entry "AT+CPIN": by the user (PIN alone, or the PUK and a new
// PIN) or automatically, with the PIN the SIM accepted before a modem restart.
// The codes are wiped when the command goes.
#pragma once

#include "Command.h"
#include "StringBuffer.h"

namespace AtCommands {

class CPIN : public Command {
 public:
  // `puk` null or empty for a PIN entry; `code` the PIN, or the new PIN after a PUK.
  CPIN(const WCHAR* puk, const WCHAR* code, bool automatic);
  ~CPIN() override;
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  StringBuffer puk_;
  StringBuffer code_;
  bool automatic_;
};

}  // namespace AtCommands
