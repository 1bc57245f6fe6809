// An event the SIM asked to hear of ("AT+STEV=code").
#pragma once

#include "Command.h"

namespace AtCommands {

class STEV : public Command {
 public:
  explicit STEV(int event);
  void execute(AtStream& stream) override;
  void complete() override { delete this; }

 private:
  int event_;
};

}  // namespace AtCommands
