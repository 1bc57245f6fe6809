// The finished calls (oldest first) and the last ten missed calls (newest
// first) as the Voice module sees them. The call objects belong to the
// history.
#pragma once

#include "Call.h"
#include "Container.h"
#include "Result.h"

namespace GSM {

class CallHistory : public virtual Container<Call*> {
 public:
  virtual Result refresh() = 0;
  virtual Result remove(int position) = 0;
  virtual Call* getCall(Call::Id id) = 0;
  // With `withOlder`, every call that started earlier goes too.
  virtual Result remove(Call::Id id, bool withOlder) = 0;
};

class MissedCalls : public virtual Container<Call*> {
 public:
  virtual bool isNew(int position) = 0;
  virtual Result clear() = 0;
  // Every entry whose call's default number is exactly that text.
  virtual void removeNumber(const WCHAR* number) = 0;
  virtual void remove(Call* call) = 0;
};

}  // namespace GSM
