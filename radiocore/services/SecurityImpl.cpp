#include "SecurityImpl.h"

#include <new>

#include "AtCommandsCLCKSecurity.h"
#include "AtCommandsCPWD.h"
#include "ResultCodes.h"
#include "ServiceErrors.h"

namespace GSM {

Security* security = &SecurityImpl::get();

EventHandlerList<SecurityEventHandler>& SecurityEventHandler::handlerList() { return SecurityImpl::get().handlers_; }

}  // namespace GSM

namespace {

GSM::Result notAllowed(short functionCode) {
  return GSM::Result(functionCode, ServiceErrors::kOperationNotAllowed, GSM::Result::cStringId);
}

}  // namespace

SecurityImpl& SecurityImpl::get() {
  static SecurityImpl instance;
  return instance;
}

SecurityImpl::SecurityImpl() { reset(); }

void SecurityImpl::reset() {
  status_[cSimPin] = cNotRead;
  status_[cFixedDialling] = status_[cFacility2] = status_[cFacility3] = cNotAvailable;
}

void SecurityImpl::simFound() {
  Status unknown = cNotAvailable;
  status_[cFixedDialling].compare_exchange_strong(unknown, cNotRead);
}

const char* SecurityImpl::lockCode(Facility facility) {
  switch (facility) {
    case cSimPin: return "SC";
    case cFixedDialling: return "FD";
    default: return nullptr;
  }
}

const char* SecurityImpl::passwordCode(Facility facility) {
  switch (facility) {
    case cSimPin: return "SC";
    case cFixedDialling: return "P2";
    case cFacility2: return "AB";
    default: return nullptr;
  }
}

GSM::Security::Status SecurityImpl::getStatus(Facility facility) {
  return isFacility(facility) ? status_[facility].load() : cNotAvailable;
}

GSM::Result SecurityImpl::setStatus(Facility facility, Status status, const WCHAR* password) {
  GSM::Result result(ServiceErrors::kCannotLock);
  if (getStatus(facility) == cNotAvailable) return notAllowed(ServiceErrors::kCannotLock);
  if (status != cDisabled && status != cEnabled) {
    return result(ResultCodes::kInvalidStatus, GSM::Result::cStringId);
  }
  const Status previous = status_[facility];
  result = Command::submit(new (std::nothrow) AtCommands::CLCKSecurity(facility, status, password, previous));
  return result;
}

GSM::Result SecurityImpl::query(Facility facility) {
  GSM::Result result(ServiceErrors::kCannotQueryPinLock);
  const Status current = getStatus(facility);
  if (current == cNotAvailable) return notAllowed(ServiceErrors::kCannotQueryPinLock);
  if (current == cQuerying) return result;
  result = Command::submit(new (std::nothrow) AtCommands::CLCKSecurity(facility, cQuerying, nullptr, current));
  if (result.isOk()) signalStatusChanged(facility, cQuerying);
  return result;
}

GSM::Result SecurityImpl::changePassword(Facility facility, const WCHAR* oldPassword, const WCHAR* newPassword) {
  GSM::Result result(ServiceErrors::kCannotChangePassword);
  // Facility 3 has no password of its own.
  if (!isFacility(facility) || passwordCode(facility) == nullptr) return notAllowed(ServiceErrors::kCannotChangePassword);
  result = Command::submit(new (std::nothrow) AtCommands::CPWD(facility, oldPassword, newPassword));
  return result;
}

void SecurityImpl::statusChanged(Facility facility, Status status) {
  if (isFacility(facility)) status_[facility] = status;
}

void SecurityImpl::signalStatusChanged(Facility facility, Status status) {
  statusChanged(facility, status);
  handlers_.forEach([&](GSM::SecurityEventHandler& h) { h.eventStatusChanged(facility); });
}

void SecurityImpl::signalStatusFailure(Facility facility, const GSM::Result& result) {
  handlers_.forEach([&](GSM::SecurityEventHandler& h) { h.eventStatusFailure(facility, result); });
}

void SecurityImpl::signalPasswordChanged(Facility facility) {
  handlers_.forEach([&](GSM::SecurityEventHandler& h) { h.eventPasswordChanged(facility); });
}

void SecurityImpl::signalPasswordFailure(Facility facility, const GSM::Result& result) {
  handlers_.forEach([&](GSM::SecurityEventHandler& h) { h.eventPasswordFailure(facility, result); });
}
