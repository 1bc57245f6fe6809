#include "CallWaitingImpl.h"

#include <new>

#include "AtCommandsCCWA.h"

CallWaitingImpl& CallWaitingImpl::get() {
  static CallWaitingImpl instance;
  return instance;
}

void CallWaitingImpl::setStatus(GSM::CallWaiting::Status status) {
  status_ = status;
  handlers_.forEach([](GSM::CallWaiting& h) { h.eventCWStatusChanged(); });
}

void CallWaitingImpl::signalFailure(const GSM::Result& result) {
  handlers_.forEach([&](GSM::CallWaiting& h) { h.eventCWStatusFailure(result); });
}

namespace GSM {

EventHandlerList<CallWaiting>& CallWaiting::handlerList() { return CallWaitingImpl::get().handlers(); }

CallWaiting::Status CallWaiting::getStatus() { return CallWaitingImpl::get().getStatus(); }

Result CallWaiting::set(bool enable) { return Command::submit(new (std::nothrow) AtCommands::CCWA(enable, false)); }

Result CallWaiting::query() {
  const Result result = Command::submit(new (std::nothrow) AtCommands::CCWA(false, true));
  if (result.isOk()) CallWaitingImpl::get().setStatus(cQuerying);
  return result;
}

}  // namespace GSM
