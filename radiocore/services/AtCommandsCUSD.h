// A USSD request or answer ("AT+CUSD=1,"<text>"") or the end of the dialogue
// ("AT+CUSD=2").
#pragma once

#include "Command.h"
#include "StringBuffer.h"

namespace AtCommands {

class CUSD : public Command {
 public:
  // No text (null) cancels.
  explicit CUSD(const WCHAR* text);

  void execute(AtStream& stream) override;
  void complete() override;

 private:
  bool cancel_;
  StringBuffer text_;
};

}  // namespace AtCommands
