// One call-control request worked through one table on the driver's thread:
// the first row that fits the command's call table gives the operations,
// which are written one after the other and applied to that table.
#pragma once

#include "CallTable.h"
#include "Result.h"

class AtStream;

class CallControl {
 public:
  using Check = GSM::Result (*)(const CallTable& table, int index);

  CallControl(AtStream& stream, CallTable& table, int index, int tableId)
      : stream_(stream), table_(table), index_(index), tableId_(tableId) {}

  // One pass over the table.
  GSM::Result run(int& operationCount);
  // The pass again while the modem's list shows a changed situation in
  // which the request still makes sense.
  GSM::Result runWithRetry(Check check);
  // The retry for a release; a call that went away meanwhile is no failure.
  GSM::Result release();

  static GSM::Result checkCallExists(const CallTable& table, int index);
  static GSM::Result checkActiveCall(const CallTable& table, int index);
  static GSM::Result checkActiveAndHeld(const CallTable& table, int index);

  int getOperationCount() const { return operationCount_; }

 private:
  GSM::Result perform(int code, int otherActive, int otherHeld);
  GSM::Result write(const char* text, int target);
  void releaseEntry(int index);

  AtStream& stream_;
  CallTable& table_;
  int index_;
  int tableId_;
  int operationCount_ = 0;
};
