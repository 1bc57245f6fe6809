// A terminal response to a proactive command ("AT+CMGF=1;+STCR=type,result"
// with the answer's text as a fourth field). The text may be the answer to a
// hidden input, so it is held as a secret.
#pragma once

#include "Command.h"
#include "SecretText.h"
#include "SimToolkitAnswer.h"

namespace AtCommands {

class STCR : public Command {
 public:
  STCR(int type, int result);
  // The result and text the answer stands for with this command type.
  STCR(int type, GSM::SimToolkitAnswer answer, const WCHAR* text);
  void execute(AtStream& stream) override;
  void complete() override;

  static constexpr int kDisplayText = 0x21;
  static constexpr int kSetUpCall = 0x10;

 private:
  int type_;
  int resultCode_;
  SecretText text_;
};

}  // namespace AtCommands
