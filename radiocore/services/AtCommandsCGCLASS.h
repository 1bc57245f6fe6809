// The GPRS mobile class ("AT+CGCLASS"): 0 written as the empty text, 1 "A",
// 2 "B", 3 "CG", 4 "CC". Class B goes through "CC" first; the outcome is that
// of the last line and goes to the device's GPRS-class result.
#pragma once

#include <cstdint>

#include "Command.h"

namespace AtCommands {

class CGCLASS : public Command {
 public:
  explicit CGCLASS(int32_t gprsClass);
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  int32_t class_;
};

}  // namespace AtCommands
