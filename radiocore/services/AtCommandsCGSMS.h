// The service for sending short messages ("AT+CGSMS=<service>", the 27.007
// value: 0 GPRS, 1 circuit switched, 2 GPRS preferred, 3 circuit switched
// preferred). The outcome goes to the device's SMS-service result.
#pragma once

#include <cstdint>

#include "Command.h"

namespace AtCommands {

class CGSMS : public Command {
 public:
  explicit CGSMS(int32_t service);
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  int32_t service_;
};

}  // namespace AtCommands
