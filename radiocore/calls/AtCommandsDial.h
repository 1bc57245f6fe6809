// The dial command: "ATD<number>i;" (or "I;" with the own number hidden),
// putting an active call on hold in the same line. On success the call
// enters the call table as dialling. Whether a call is active is read from
// the table as the call requests before this one left it (see CallRequest).
#pragma once

#include "CallImpl.h"
#include "CallRequest.h"
#include "StringBuffer.h"

namespace AtCommands {

class Dial : public CallRequest {
 public:
  // Takes the call object.
  Dial(CallImpl* call, const WCHAR* number, bool hideOwnNumber);
  ~Dial() override;

  void execute(AtStream& stream) override;
  void complete() override;

 private:
  void takeTable() override;

  CallImpl* call_;
  StringBuffer number_;
  bool hideOwnNumber_;
  bool holdActiveCall_ = false;
};

}  // namespace AtCommands
