// Deletes one SIM location once its message is safe in a box.
#pragma once

#include "Command.h"

namespace AtCommands {

class CMGD : public Command {
 public:
  explicit CMGD(int index);
  void execute(AtStream& stream) override;
  void complete() override { delete this; }

 private:
  int index_;
};

}  // namespace AtCommands
