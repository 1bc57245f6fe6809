// Call forwarding ("AT+CCFC") of one reason: registration of a number,
// erasure, or a query. Each reason is written as a 27.007 reason and a class:
// unconditional, busy, no reply and not reachable for voice, and
// unconditional for data and for fax.
#pragma once

#include "CallForwarding.h"
#include "Command.h"
#include "NormalizeDialString.h"
#include "StringBuffer.h"

namespace AtCommands {

class CCFC : public Command {
 public:
  // A query.
  explicit CCFC(GSM::CallForwarding::Reason reason);
  // A change: cEnabled registers `number`, anything else erases.
  CCFC(GSM::CallForwarding::Reason reason, GSM::CallForwarding::Status status, const WCHAR* number);

  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

  static int reasonOf(GSM::CallForwarding::Reason reason);
  static int classOf(GSM::CallForwarding::Reason reason);

 private:
  GSM::CallForwarding::Reason reason_;
  GSM::CallForwarding::Status status_;
  bool query_;
  WCHAR number_[kDialStringSize] = {};
  StringBuffer found_;
};

}  // namespace AtCommands
