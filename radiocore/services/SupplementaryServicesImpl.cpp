#include "SupplementaryServicesImpl.h"

#include "ServiceLinks.h"

using Services = GSM::SupplementaryServices;

SupplementaryServicesImpl* SupplementaryServicesImpl::get() {
  static SupplementaryServicesImpl instance;
  return &instance;
}

void SupplementaryServicesImpl::reset() {
  status_ = Services::cIdle;
  idleReason_ = Services::cNormalEnd;
  code_ = Services::cNoCode;
  action_ = Services::cNoAction;
  networkText_.clear();
}

void SupplementaryServicesImpl::setNetworkString(const WCHAR* text) {
  if (text == nullptr || *text == 0) {
    networkText_.clear();
  } else {
    networkText_.assign(text);
  }
}

void SupplementaryServicesImpl::setIdleReason(int reason) { idleReason_ = static_cast<Services::IdleReason>(reason); }

void SupplementaryServicesImpl::setCurrentService(Services::Code code, Services::Action action) {
  code_ = code;
  action_ = action;
}

void SupplementaryServicesImpl::setUssdStatus(int status, bool silent) {
  status_ = static_cast<Services::Status>(status);
  if (silent) return;
  ServiceLinks& links = ServiceLinks::get();
  if (handlers_.count() == 0 && links.isServiceAvailable(ServiceLinks::kPhoneService)) {
    links.executeService(ServiceLinks::kPhoneService);
  }
  handlers_.forEach([](Services::EventHandler& h) { h.eventStatusChanged(); });
  if (status_ == Services::cIdle && idleReason_ == Services::cNormalEnd && code_ != Services::cNoCode &&
      action_ != Services::cNoAction) {
    const Services::Code code = code_;
    const Services::Action action = action_;
    handlers_.forEach([&](Services::EventHandler& h) { h.eventServiceCompleted(code, action); });
  }
}

void SupplementaryServicesImpl::signalFailure(const GSM::Result& result) {
  setCurrentService(Services::cNoCode, Services::cNoAction);
  networkText_.clear();
  idleReason_ = Services::cNormalEnd;
  setUssdStatus(Services::cIdle, true);
  handlers_.forEach([&](Services::EventHandler& h) { h.eventFailure(result); });
}

namespace GSM {

EventHandlerList<SupplementaryServices::EventHandler>& SupplementaryServices::EventHandler::handlerList() {
  return SupplementaryServicesImpl::get()->handlers();
}

}  // namespace GSM
