// The cell-broadcast subscription commands: the query "AT+CSCB=0;+CSCB?" and
// the set that rejects every type, then accepts the listed ones.
#pragma once

#include <vector>

#include "Command.h"
#include "CscbLine.h"

namespace AtCommands {

class CSCBQuery : public Command {
 public:
  CSCBQuery();
  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

 private:
  std::vector<Utilities::Range> channels_;
  std::vector<Utilities::Range> languages_;
};

class CSCB : public Command {
 public:
  // The error a subscription of more than CscbLine::kMaxChannels channels gets.
  static constexpr DWORD kTooManyChannels = 4282;

  CSCB(std::vector<Utilities::Range> channels, std::vector<Utilities::Range> languages);
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  std::vector<Utilities::Range> channels_;
  std::vector<Utilities::Range> languages_;
};

}  // namespace AtCommands
