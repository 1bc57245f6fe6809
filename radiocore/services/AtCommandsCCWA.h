// Call waiting ("AT+CCWA") for voice calls: enable, disable or query.
#pragma once

#include "CallWaiting.h"
#include "Command.h"

namespace AtCommands {

class CCWA : public Command {
 public:
  CCWA(bool enable, bool query);

  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

 private:
  bool enable_;
  bool query_;
  GSM::CallWaiting::Status status_ = GSM::CallWaiting::cFailed;
};

}  // namespace AtCommands
