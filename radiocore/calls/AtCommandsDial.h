// The dial command: "ATD<number>i;" (or "I;" with the own number hidden),
// putting an active call on hold in the same line. On success the call
// enters the call table as dialling.
#pragma once

#include "CallImpl.h"
#include "Command.h"
#include "StringBuffer.h"

namespace AtCommands {

class Dial : public Command {
 public:
  // Takes the call object.
  Dial(CallImpl* call, const WCHAR* number, bool hideOwnNumber);
  ~Dial() override;

  void execute(AtStream& stream) override;
  void complete() override;

 private:
  CallImpl* call_;
  StringBuffer number_;
  bool hideOwnNumber_;
};

}  // namespace AtCommands
