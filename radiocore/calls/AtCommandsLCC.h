// The modem's short call list ("AT_QLCC"), polled while two or more calls
// exist: a call the previous poll saw and this one does not is ended.
#pragma once

#include "Command.h"

namespace AtCommands {

class LCC : public Command {
 public:
  LCC();
  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

 private:
  bool listed_[8] = {};
};

}  // namespace AtCommands
