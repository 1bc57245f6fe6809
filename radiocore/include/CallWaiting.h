// Call waiting of the subscriber's GSM supplementary services (voice calls):
// the cached status, its change and its query. A client derives to receive
// the outcomes; constructing one registers it.
#pragma once

#include <cstdint>

#include "EventHandlerList.h"
#include "Result.h"

namespace GSM {

class CallWaiting : public RegisteredHandler<CallWaiting> {
 public:
  enum Status : int32_t { cNotRead = 0, cQuerying = 1, cEnabled = 2, cDisabled = 3, cFailed = 4 };

  static Status getStatus();
  static Result set(bool enable);
  static Result query();

  CallWaiting() = default;
  CallWaiting(const CallWaiting&) = default;
  CallWaiting& operator=(const CallWaiting&) = default;
  virtual ~CallWaiting() = default;

  virtual void eventCWStatusChanged() {}
  virtual void eventCWStatusFailure(const Result&) {}

  static EventHandlerList<CallWaiting>& handlerList();
};

}  // namespace GSM
