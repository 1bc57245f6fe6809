// The cached call-waiting status and the call-waiting handlers.
#pragma once

#include "CallWaiting.h"

class CallWaitingImpl {
 public:
  static CallWaitingImpl& get();

  GSM::CallWaiting::Status getStatus() const { return status_; }
  // Stores the status and tells the handlers.
  void setStatus(GSM::CallWaiting::Status status);
  void signalFailure(const GSM::Result& result);
  void reset() { setStatus(GSM::CallWaiting::cNotRead); }

  EventHandlerList<GSM::CallWaiting>& handlers() { return handlers_; }

 private:
  CallWaitingImpl() = default;

  GSM::CallWaiting::Status status_ = GSM::CallWaiting::cNotRead;
  EventHandlerList<GSM::CallWaiting> handlers_;
};
