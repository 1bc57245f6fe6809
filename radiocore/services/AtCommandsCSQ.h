// The signal and the operator: "AT+CSQ" and "+COPS?" in numeric and short
// form. Submitted whenever the modem registers with the GSM network.
#pragma once

#include "Command.h"
#include "StringBuffer.h"

namespace AtCommands {

class CSQ : public Command {
 public:
  explicit CSQ(bool operatorUpdate);
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  // One "+COPS:" line: the selection mode and, when given, the operator.
  void readOperator(AtStream& stream, int& mode, StringBuffer& name);

  StringBuffer shortName_;
  StringBuffer numeric_;
  int signal_ = 0;
  int bitErrorRate_ = 0;
  int selectionMode_ = 5;
  bool operatorUpdate_;
};

}  // namespace AtCommands
