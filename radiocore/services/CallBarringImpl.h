// The cached call-barring status of each direction and the barring handlers.
#pragma once

#include "CallBarring.h"

class CallBarringImpl {
 public:
  static CallBarringImpl& get();

  GSM::CallBarring::Status getStatus(bool incoming) const { return status_[incoming ? 0 : 1]; }
  // Stores a status and, unless silent, tells the handlers.
  void setStatus(bool incoming, GSM::CallBarring::Status status, bool silent);
  void signalFailure(const GSM::Result& result);
  // Both directions back to 0, incoming first, handlers told.
  void reset();

  EventHandlerList<GSM::CallBarring>& handlers() { return handlers_; }

 private:
  CallBarringImpl() = default;

  GSM::CallBarring::Status status_[2] = {GSM::CallBarring::cNotRead, GSM::CallBarring::cNotRead};
  EventHandlerList<GSM::CallBarring> handlers_;
};
