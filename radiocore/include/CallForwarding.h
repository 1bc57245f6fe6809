// Call forwarding of the subscriber's GSM supplementary services, per reason:
// the cached status and number, their change and their query. A client
// derives to receive the outcomes; constructing one starts every reason afresh
// (status 0, the handlers already registered told) and then registers it.
#pragma once

#include <cstdint>

#include "EventHandlerList.h"
#include "Result.h"
#include "win32/types.h"

namespace GSM {

class CallForwardingReset {
 protected:
  CallForwardingReset();
};

class CallForwarding : private CallForwardingReset, public RegisteredHandler<CallForwarding> {
 public:
  enum Reason : int32_t {
    cUnconditional = 0,
    cBusy = 1,
    cNoReply = 2,
    cNotReachable = 3,
    cDataUnconditional = 4,
    cFaxUnconditional = 5,
  };
  static constexpr int kReasons = 6;
  enum Status : int32_t { cNotRead = 0, cQuerying = 1, cEnabled = 2, cDisabled = 3, cFailed = 4 };

  static Status getStatus(Reason reason);
  // Null when the reason has no number.
  static const WCHAR* getAddress(Reason reason);
  // cEnabled registers and enables forwarding to the number; any other
  // status erases it.
  static Result set(Reason reason, Status status, const WCHAR* number);
  static Result query(Reason reason);

  CallForwarding() = default;
  CallForwarding(const CallForwarding& other) : CallForwardingReset(other), RegisteredHandler(other) {}
  CallForwarding& operator=(const CallForwarding&) = default;
  virtual ~CallForwarding() = default;

  virtual void eventStatusChanged(Reason) {}
  virtual void eventStatusFailure(const Result&) {}

  static EventHandlerList<CallForwarding>& handlerList();
};

}  // namespace GSM
