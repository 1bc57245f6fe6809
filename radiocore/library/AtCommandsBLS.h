// The SIM readiness query "AT_QBLS": SIM, phone book and messages, each 1 when
// ready.
#pragma once

#include "Command.h"

namespace AtCommands {

class BLS : public Command {
 public:
  BLS();
  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

 private:
  int values_[3] = {0, 0, 0};
};

// The three numbers behind "_QBLS:"; a missing one keeps its value.
void readReadiness(AtStream& stream, int (&values)[3]);

}  // namespace AtCommands
