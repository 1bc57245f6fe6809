#include "CallForwardingImpl.h"

#include <new>

#include "AtCommandsCCFC.h"
#include "ResultCodes.h"
#include "ServiceErrors.h"

CallForwardingImpl& CallForwardingImpl::get() {
  static CallForwardingImpl instance;
  return instance;
}

GSM::CallForwarding::Status CallForwardingImpl::getStatus(GSM::CallForwarding::Reason reason) const {
  return isReason(reason) ? status_[reason] : GSM::CallForwarding::cNotRead;
}

const WCHAR* CallForwardingImpl::getAddress(GSM::CallForwarding::Reason reason) const {
  return isReason(reason) ? number_[reason].getText() : nullptr;
}

void CallForwardingImpl::setStatus(GSM::CallForwarding::Reason reason, GSM::CallForwarding::Status status) {
  if (!isReason(reason)) return;
  status_[reason] = status;
  handlers_.forEach([&](GSM::CallForwarding& h) { h.eventStatusChanged(reason); });
}

void CallForwardingImpl::setAddress(GSM::CallForwarding::Reason reason, const WCHAR* number) {
  if (!isReason(reason)) return;
  if (number == nullptr || *number == 0) {
    number_[reason].clear();
  } else {
    number_[reason].assign(number);
  }
}

void CallForwardingImpl::signalFailure(const GSM::Result& result) {
  handlers_.forEach([&](GSM::CallForwarding& h) { h.eventStatusFailure(result); });
}

void CallForwardingImpl::reset() {
  for (int reason = 0; reason < GSM::CallForwarding::kReasons; ++reason) {
    setStatus(static_cast<GSM::CallForwarding::Reason>(reason), GSM::CallForwarding::cNotRead);
  }
}

namespace GSM {

CallForwardingReset::CallForwardingReset() { CallForwardingImpl::get().reset(); }

EventHandlerList<CallForwarding>& CallForwarding::handlerList() { return CallForwardingImpl::get().handlers(); }

CallForwarding::Status CallForwarding::getStatus(Reason reason) { return CallForwardingImpl::get().getStatus(reason); }

const WCHAR* CallForwarding::getAddress(Reason reason) { return CallForwardingImpl::get().getAddress(reason); }

Result CallForwarding::set(Reason reason, Status status, const WCHAR* number) {
  Result result(ServiceErrors::kCannotChangeForwarding);
  if (!CallForwardingImpl::isReason(reason)) return result(ResultCodes::kInvalidStatus, Result::cStringId);
  result = Command::submit(new (std::nothrow) AtCommands::CCFC(reason, status, number));
  return result;
}

Result CallForwarding::query(Reason reason) {
  Result result(ServiceErrors::kCannotChangeForwarding);
  if (!CallForwardingImpl::isReason(reason)) return result(ResultCodes::kInvalidStatus, Result::cStringId);
  result = Command::submit(new (std::nothrow) AtCommands::CCFC(reason));
  if (result.isOk()) CallForwardingImpl::get().setStatus(reason, cQuerying);
  return result;
}

}  // namespace GSM
