// The selection mode ("AT+COPS?"), read when the network was lost: with a
// network chosen by hand the phone module warns the user and offers the
// operator page.
#pragma once

#include "Command.h"

namespace AtCommands {

class COPSQuery : public Command {
 public:
  COPSQuery();

  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

 private:
  int mode_ = 5;
};

}  // namespace AtCommands
