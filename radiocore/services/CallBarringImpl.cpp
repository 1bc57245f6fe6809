#include "CallBarringImpl.h"

#include <new>

#include "AtCommandsCLCK.h"
#include "ResultCodes.h"
#include "ServiceErrors.h"

CallBarringImpl& CallBarringImpl::get() {
  static CallBarringImpl instance;
  return instance;
}

void CallBarringImpl::setStatus(bool incoming, GSM::CallBarring::Status status, bool silent) {
  status_[incoming ? 0 : 1] = status;
  if (!silent) handlers_.forEach([&](GSM::CallBarring& h) { h.eventStatusChanged(incoming); });
}

void CallBarringImpl::signalFailure(const GSM::Result& result) {
  handlers_.forEach([&](GSM::CallBarring& h) { h.eventStatusFailure(result); });
}

void CallBarringImpl::reset() {
  setStatus(true, GSM::CallBarring::cNotRead, false);
  setStatus(false, GSM::CallBarring::cNotRead, false);
}

namespace GSM {

EventHandlerList<CallBarring>& CallBarring::handlerList() { return CallBarringImpl::get().handlers(); }

CallBarring::Status CallBarring::getStatus(bool incoming) { return CallBarringImpl::get().getStatus(incoming); }

Result CallBarring::setStatus(Status status, const WCHAR* password) {
  Result result(ServiceErrors::kCannotChangeBarring);
  if (status < cIncomingNone || status > cOutgoingAll) return result(ResultCodes::kInvalidStatus, Result::cStringId);
  const bool incoming = AtCommands::CLCK::isIncoming(status);
  result = Command::submit(new (std::nothrow) AtCommands::CLCK(status, password, CallBarringImpl::get().getStatus(incoming)));
  return result;
}

Result CallBarring::query(bool incoming) {
  Result result(ServiceErrors::kCannotChangeBarring);
  result = Command::submit(new (std::nothrow) AtCommands::CLCK(incoming));
  if (result.isOk()) CallBarringImpl::get().setStatus(incoming, cQuerying, false);
  return result;
}

}  // namespace GSM
