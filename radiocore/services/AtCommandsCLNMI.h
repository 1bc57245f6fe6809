// The vendor request "AT_QCLNMI", sent only for the value 1; nobody learns
// its outcome.
#pragma once

#include <cstdint>

#include "Command.h"

namespace AtCommands {

class CLNMI : public Command {
 public:
  explicit CLNMI(int32_t value);
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  int32_t value_;
};

}  // namespace AtCommands
