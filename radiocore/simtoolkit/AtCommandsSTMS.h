// A selection in a toolkit menu: of the main menu ("+STMS=id,help"), or of a
// SELECT ITEM, answered as its terminal response.
#pragma once

#include "Command.h"

namespace AtCommands {

class STMS : public Command {
 public:
  STMS(bool mainMenu, int itemId, bool help);
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  bool mainMenu_;
  int itemId_;
  bool help_;
};

}  // namespace AtCommands
