// The cached call-forwarding status and number of each reason, and the
// forwarding handlers.
#pragma once

#include "CallForwarding.h"
#include "StringBuffer.h"

class CallForwardingImpl {
 public:
  static CallForwardingImpl& get();

  static bool isReason(int reason) { return reason >= 0 && reason < GSM::CallForwarding::kReasons; }
  GSM::CallForwarding::Status getStatus(GSM::CallForwarding::Reason reason) const;
  const WCHAR* getAddress(GSM::CallForwarding::Reason reason) const;
  // Stores a status and tells the handlers.
  void setStatus(GSM::CallForwarding::Reason reason, GSM::CallForwarding::Status status);
  void setAddress(GSM::CallForwarding::Reason reason, const WCHAR* number);
  void signalFailure(const GSM::Result& result);
  // Reasons 0 to 5 back to 0 in that order, handlers told for each.
  void reset();

  EventHandlerList<GSM::CallForwarding>& handlers() { return handlers_; }

 private:
  CallForwardingImpl() = default;

  GSM::CallForwarding::Status status_[GSM::CallForwarding::kReasons] = {};
  StringBuffer number_[GSM::CallForwarding::kReasons];
  EventHandlerList<GSM::CallForwarding> handlers_;
};
