// Operator selection ("AT+COPS"): automatic, or manual with a numeric
// operator code (-1: none) written with at least `digits` digits.
#pragma once

#include "Command.h"

namespace AtCommands {

class COPS : public Command {
 public:
  COPS(bool automatic, int code, int digits = 0);

  void execute(AtStream& stream) override;
  void complete() override;

  bool isAutomatic() const { return automatic_; }
  int getCode() const { return code_; }

 private:
  bool automatic_;
  int code_;
  int digits_;
};

}  // namespace AtCommands
