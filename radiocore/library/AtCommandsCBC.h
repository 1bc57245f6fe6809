// The jacket battery query "AT+CBC": its status and level reach the device.
#pragma once

#include "Command.h"

namespace AtCommands {

class CBC : public Command {
 public:
  CBC();
  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

 private:
  int batteryStatus_ = -1;
  int batteryLevel_ = 0;
};

}  // namespace AtCommands
