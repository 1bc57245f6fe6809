// The USSD dialogue and the service started from a typed string: status, why
// the dialogue last went idle, the network's last text, the current service,
// and the handlers. The network's "+CUSD:" results reach it from the
// receiver window.
#pragma once

#include "StringBuffer.h"
#include "SupplementaryServices.h"

class SupplementaryServicesImpl {
 public:
  // The one object; never null.
  static SupplementaryServicesImpl* get();

  GSM::SupplementaryServices::Status getStatus() const { return status_; }
  GSM::SupplementaryServices::IdleReason getIdleReason() const { return idleReason_; }
  const WCHAR* getNetworkString() const { return networkText_.getText(); }
  GSM::SupplementaryServices::Code getCode() const { return code_; }
  GSM::SupplementaryServices::Action getAction() const { return action_; }

  void setNetworkString(const WCHAR* text);
  void setIdleReason(int reason);
  // Stores the status and, unless silent, opens the phone module when no
  // handler is there to show the dialogue, tells the handlers, and tells them
  // the current service completed when the dialogue ended normally.
  void setUssdStatus(int status, bool silent = false);
  void setCurrentService(GSM::SupplementaryServices::Code code, GSM::SupplementaryServices::Action action);
  // Ends everything silently and reports the failure.
  void signalFailure(const GSM::Result& result);

  // Back to the state after loading (tests).
  void reset();

  EventHandlerList<GSM::SupplementaryServices::EventHandler>& handlers() { return handlers_; }

 private:
  SupplementaryServicesImpl() = default;

  GSM::SupplementaryServices::Status status_ = GSM::SupplementaryServices::cIdle;
  GSM::SupplementaryServices::IdleReason idleReason_ = GSM::SupplementaryServices::cNormalEnd;
  GSM::SupplementaryServices::Code code_ = GSM::SupplementaryServices::cNoCode;
  GSM::SupplementaryServices::Action action_ = GSM::SupplementaryServices::cNoAction;
  StringBuffer networkText_;
  EventHandlerList<GSM::SupplementaryServices::EventHandler> handlers_;
};
