#include "SupplementaryServices.h"

#include <cstring>
#include <new>

#include "AtCommandsCUSD.h"
#include "AtCommandsServiceDone.h"
#include "CallWaiting.h"
#include "Io.h"
#include "ServiceCodeTable.h"
#include "ServiceErrors.h"
#include "ServiceLinks.h"
#include "ServiceString.h"
#include "StringBuffer.h"
#include "SupplementaryServicesImpl.h"

namespace GSM {
namespace {

using Services = SupplementaryServices;

int textLength(const WCHAR* text) {
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

bool isQueued(const Result& result) { return result.isOk() && result.command() != 0; }

// Runs the service of a recognised string. `submitted` tells whether a
// command was queued for it; the Result is that submission's.
Result runService(const ServiceString& s, const WCHAR* text, bool& submitted) {
  submitted = false;
  Result result;
  switch (s.code) {
    case Services::cClir:
      // Activation or deactivation in front of a number is for that call
      // only: the dialling takes it off the number.
      if ((s.action == Services::cActivation || s.action == Services::cDeactivation) && s.length == textLength(text)) {
        result = Services::CalliLinIdeRes::set(s.action == Services::cActivation);
        submitted = true;
      } else if (s.action == Services::cInterrogation) {
        result = Services::CalliLinIdeRes::query();
        submitted = true;
      }
      break;
    case Services::cCallWaiting:
      if (s.action == Services::cActivation || s.action == Services::cDeactivation) {
        result = CallWaiting::set(s.action == Services::cActivation);
        submitted = true;
      } else if (s.action == Services::cInterrogation) {
        result = CallWaiting::query();
        submitted = true;
      }
      break;
    case Services::cImei:
      if (s.action == Services::cInterrogation) {
        result = ServiceLinks::get().submitInformation(ServiceLinks::kInformationImei);
        submitted = true;
      }
      break;
    default:
      Io::showErrorMessage(ServiceErrors::kServiceNotSupported);
      break;
  }
  return result;
}

}  // namespace

bool SupplementaryServices::execute(const WCHAR* text, bool allowNetwork) {
  ServiceString s;
  if (!s.parse(text, allowNetwork)) return false;
  SupplementaryServicesImpl& impl = *SupplementaryServicesImpl::get();
  if (impl.getStatus() == cWaitingForNetwork) return true;
  // A procedure of the handset itself (PIN changes, the serial number) is
  // never handed to the network, not even as the answer to its question: the
  // PIN-change strings carry the old and the new codes.
  const bool answer = impl.getStatus() == cWaitingForUser && s.network;
  // Unregistered, every recognised string is swallowed, the handset's own
  // procedures too.
  if (!answer && !ServiceLinks::isRegistered(ServiceLinks::get().getGsmRegistration())) return true;
  if (answer || s.code == cUssd) {
    const Result sent = sendUssdString(text);
    if (!sent.isOk()) impl.signalFailure(sent);
    return true;
  }

  bool submitted = false;
  const Result result = runService(s, text, submitted);
  if (!submitted) {
    // A CLIR prefix in front of a number: the caller dials the number.
    // Everything else recognised is never dialled: dialled, a PIN-change
    // string would become a number made of the PINs, sent to the network and
    // kept in the call history.
    return !(s.code == cClir && s.length != textLength(text) &&
             (s.action == cActivation || s.action == cDeactivation));
  }
  if (!isQueued(result)) {
    // The handlers hear of the refusal; the text is still no number to dial.
    impl.signalFailure(result);
    return true;
  }
  const Result done = Command::submit(new (std::nothrow) AtCommands::ServiceDone(Command::cNormalQueue));
  if (done.isOk()) {
    impl.setCurrentService(s.code, s.action);
    impl.setUssdStatus(cWaitingForNetwork);
  } else {
    impl.signalFailure(done);
  }
  return true;
}

WCHAR* SupplementaryServices::getName(Code code) {
  const ServiceCodeRow* row = ServiceCodeTable::rowOf(code);
  if (row == nullptr) return nullptr;
  StringBuffer name;
  if (!name.loadString(row->nameId) || name.isEmpty()) return nullptr;
  const int length = name.getLength();
  WCHAR* copy = new (std::nothrow) WCHAR[static_cast<size_t>(length) + 1];
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, name.getText(), sizeof(WCHAR) * (static_cast<size_t>(length) + 1));
  return copy;
}

SupplementaryServices::Status SupplementaryServices::getUssdStatus() { return SupplementaryServicesImpl::get()->getStatus(); }

SupplementaryServices::IdleReason SupplementaryServices::getIdleReason() {
  return SupplementaryServicesImpl::get()->getIdleReason();
}

const WCHAR* SupplementaryServices::getNetworkString() { return SupplementaryServicesImpl::get()->getNetworkString(); }

void SupplementaryServices::getCurrentSuppService(Code& code, Action& action) {
  code = SupplementaryServicesImpl::get()->getCode();
  action = SupplementaryServicesImpl::get()->getAction();
}

Result SupplementaryServices::sendUssdString(const WCHAR* text) {
  return Command::submit(new (std::nothrow) AtCommands::CUSD(text != nullptr ? text : u""));
}

Result SupplementaryServices::cancelUssd() { return Command::submit(new (std::nothrow) AtCommands::CUSD(nullptr)); }

}  // namespace GSM
