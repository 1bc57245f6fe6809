// The modem's short call list ("AT_QLCC"), polled while two or more calls
// exist: a call the previous poll saw, or the table held when this poll was
// asked for, and this one does not list is ended.
#pragma once

#include "CallTable.h"
#include "Command.h"

namespace AtCommands {

class LCC : public Command {
 public:
  LCC();
  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

 private:
  bool listed_[8] = {};
  // The table's indexes when the poll was asked for. The modem knew each of
  // those calls before it was asked; a call that enters the table later may
  // be newer than the answer and is left to the next poll.
  bool held_[CallTable::kPlaces] = {};
};

}  // namespace AtCommands
