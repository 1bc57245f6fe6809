// The call-list refresh: reads the modem's list of current calls on the
// driver's thread into a private copy of the call table and applies the
// differences to the global table at completion.
#pragma once

#include "CallTable.h"
#include "Command.h"

namespace AtCommands {

class CLCC : public Command {
 public:
  // `afterFinalReport`: asked for because a call's final report ("NO
  // CARRIER") was read, so that a call the list no longer holds ends at once.
  explicit CLCC(bool afterFinalReport = false);
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  CallTable table_;
  // The global table when the refresh was asked for.
  CallTable before_;
  bool afterFinalReport_;
};

}  // namespace AtCommands
