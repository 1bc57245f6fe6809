// A call-control request (activate, release, hold, conference) worked out on
// a snapshot of the call table through the call-control tables; the global
// table learns the outcome at completion. The snapshot is the table as the
// call requests before this one left it (see CallRequest).
#pragma once

#include "CallRequest.h"
#include "CallTable.h"

namespace AtCommands {

class CHLD : public CallRequest {
 public:
  enum Operation : int32_t { cActivate = 0, cRelease = 1, cHold = 2, cConference = 3 };

  CHLD(int index, Operation operation);
  ~CHLD() override;
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  void takeTable() override;
  // The snapshot with every place the global table changed since the
  // request took it put back to the global table's own view.
  void keepLaterChanges();

  int16_t index_;
  Operation operation_;
  int operationCount_ = 0;
  CallTable table_;
  // The snapshot as it was taken, to tell the request's changes from later ones.
  CallTable before_;
  int entryState_ = -1;
};

}  // namespace AtCommands
