// The last ten calls that rang unanswered, newest first, each with a flag
// that says it is new. The entries point at calls the history owns.
#pragma once

#include "CallHistory.h"
#include "CallImpl.h"

class MissedCallsImpl : public GSM::MissedCalls {
 public:
  static constexpr int kCapacity = 10;

  static MissedCallsImpl& instance();

  int size() override { return count_; }
  int capacity() override { return kCapacity; }
  GSM::Call* get(int position) override;
  bool isNew(int position) override;
  GSM::Result clear() override;
  void removeNumber(const WCHAR* number) override;
  void remove(GSM::Call* call) override;

  // At the front; the oldest falls off at eleven.
  void add(CallImpl* call);

 private:
  MissedCallsImpl() = default;
  void removeAt(int position);

  CallImpl* calls_[kCapacity] = {};
  bool new_[kCapacity] = {};
  int count_ = 0;
};
