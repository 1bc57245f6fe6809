// Call barring of the subscriber's GSM supplementary services, per direction:
// the cached status, its change with the barring password and its query. A
// client derives to receive the outcomes; constructing one registers it.
#pragma once

#include <cstdint>

#include "EventHandlerList.h"
#include "Result.h"
#include "win32/types.h"

namespace GSM {

class CallBarring : public RegisteredHandler<CallBarring> {
 public:
  // Below cOutgoingNone the status belongs to the incoming direction.
  enum Status : int32_t {
    cNotRead = 0,
    cQuerying = 1,
    cIncomingNone = 2,          // "AC"
    cIncomingWhenRoaming = 3,   // "IR"
    cIncomingAll = 4,           // "AI"
    cOutgoingNone = 5,          // "AG"
    cOutgoingInternational = 6, // "OI"
    cOutgoingInternationalExceptHome = 7,  // "OX"
    cOutgoingAll = 8,           // "AO"
  };

  static Status getStatus(bool incoming);
  // The direction follows from the status.
  static Result setStatus(Status status, const WCHAR* password);
  static Result query(bool incoming);

  CallBarring() = default;
  CallBarring(const CallBarring&) = default;
  CallBarring& operator=(const CallBarring&) = default;
  virtual ~CallBarring() = default;

  virtual void eventStatusChanged(bool /*incoming*/) {}
  virtual void eventStatusFailure(const Result&) {}

  static EventHandlerList<CallBarring>& handlerList();
};

}  // namespace GSM
