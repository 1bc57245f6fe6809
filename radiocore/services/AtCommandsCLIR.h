// Caller-line identification restriction ("AT+CLIR"): set, or queried as the
// 27.007 <n>,<m> pair.
#pragma once

#include "Command.h"
#include "SupplementaryServices.h"

namespace AtCommands {

class CLIR : public Command {
 public:
  using Status = GSM::SupplementaryServices::CalliLinIdeRes::Status;

  // A query when `query` is set, else a change to `restrict`.
  CLIR(bool restrict, bool query);

  void execute(AtStream& stream) override;
  void parseLine(AtStream& stream) override;
  void complete() override;

  Status getStatus() const { return status_; }
  // The status of a query's answer: hidden for n 1, or n 0 with m 1 or 3.
  static Status statusOf(int n, int m);

 private:
  bool restrict_;
  bool query_;
  Status status_ = GSM::SupplementaryServices::CalliLinIdeRes::cFailed;
};

}  // namespace AtCommands
