#include "AtCommandsCLCK.h"

#include <new>

#include "AtStream.h"
#include "CallBarringImpl.h"
#include "DecimalField.h"
#include "GsmText.h"
#include "NoNetworkService.h"
#include "ServiceErrors.h"

namespace AtCommands {
namespace {

using Status = GSM::CallBarring::Status;

constexpr int kBarringTimeoutSeconds = 40;

// The facilities a query asks, in order; the first active one wins.
constexpr Status kIncomingOrder[] = {GSM::CallBarring::cIncomingAll, GSM::CallBarring::cIncomingWhenRoaming};
constexpr Status kOutgoingOrder[] = {GSM::CallBarring::cOutgoingAll, GSM::CallBarring::cOutgoingInternational,
                                     GSM::CallBarring::cOutgoingInternationalExceptHome};

bool isUnlock(Status status) { return status == GSM::CallBarring::cIncomingNone || status == GSM::CallBarring::cOutgoingNone; }

}  // namespace

const char* CLCK::facilityOf(Status status) {
  switch (status) {
    case GSM::CallBarring::cIncomingNone: return "AC";
    case GSM::CallBarring::cIncomingWhenRoaming: return "IR";
    case GSM::CallBarring::cIncomingAll: return "AI";
    case GSM::CallBarring::cOutgoingNone: return "AG";
    case GSM::CallBarring::cOutgoingInternational: return "OI";
    case GSM::CallBarring::cOutgoingInternationalExceptHome: return "OX";
    case GSM::CallBarring::cOutgoingAll: return "AO";
    default: return nullptr;
  }
}

CLCK::CLCK(bool incoming)
    : Command(ServiceErrors::kCannotChangeBarring, cNormalQueue, cKeepWhenSilent),
      incoming_(incoming), query_(true),
      status_(incoming ? GSM::CallBarring::cIncomingNone : GSM::CallBarring::cOutgoingNone), password_(nullptr) {}

CLCK::CLCK(Status status, const WCHAR* password, Status current)
    : Command(ServiceErrors::kCannotChangeBarring, cNormalQueue, cKeepWhenSilent),
      incoming_(isIncoming(status)), query_(false), status_(status), current_(current), password_(password) {
  // Which facility to unlock is known only from a finished query: a status
  // not read yet, or still being read, is asked for first.
  if (isUnlock(status) && current < GSM::CallBarring::cIncomingNone) {
    query_ = true;
    followUp_ = true;
    wanted_ = status;
    status_ = incoming_ ? GSM::CallBarring::cIncomingNone : GSM::CallBarring::cOutgoingNone;
  }
}

void CLCK::execute(AtStream& stream) {
  if (query_) {
    askFacilities(stream);
  } else {
    sendChange(stream);
  }
}

void CLCK::askFacilities(AtStream& stream) {
  const Status* order = incoming_ ? kIncomingOrder : kOutgoingOrder;
  const int count = incoming_ ? 2 : 3;
  for (int i = 0; i < count; ++i) {
    active_ = false;
    stream.writeText("AT+CLCK=\"").writeText(facilityOf(order[i])).writeText("\",2").applyManipulator(AtStream::cEndLine);
    if (!stream.getResult().isOk()) return;
    stream.setTimeout(kBarringTimeoutSeconds);
    readResponseLines(stream, "+CLCK:");
    if (!stream.getResult().isOk()) return;
    if (active_) {
      status_ = order[i];
      return;
    }
  }
}

void CLCK::sendChange(AtStream& stream) {
  Status facility = status_;
  int mode = 1;
  if (isUnlock(status_)) {
    // Nothing is barred, so there is nothing to unlock.
    if (isUnlock(current_)) return;
    facility = current_;
    mode = 0;
  }
  stream.writeText("AT+CLCK=\"").writeText(facilityOf(facility)).writeText("\",").writeInt(mode).writeText(",\"");
  GsmText(password_.get()).write(stream);
  stream.writeText("\"").applyManipulator(AtStream::cEndLine);
  if (!stream.getResult().isOk()) return;
  stream.setTimeout(kBarringTimeoutSeconds);
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

void CLCK::parseLine(AtStream& stream) {
  // "+CLCK: <status>[,<class>]": only the status counts.
  int status = 0;
  DecimalField(status, 0).read(stream);
  if (status == 1) active_ = true;
}

void CLCK::completeFollowUp() {
  CallBarringImpl& barring = CallBarringImpl::get();
  if (!result_.isOk()) {
    barring.signalFailure(result_);
    barring.setStatus(incoming_, GSM::CallBarring::cNotRead, true);
    return;
  }
  barring.setStatus(incoming_, status_, true);
  GSM::Result sent(ServiceErrors::kCannotChangeBarring);
  sent = Command::submit(new (std::nothrow) CLCK(wanted_, password_.get(), status_));
  if (!sent.isOk()) {
    // The change could not even be queued: say so as its failure.
    barring.signalFailure(sent);
    barring.setStatus(incoming_, GSM::CallBarring::cNotRead, false);
  }
}

void CLCK::complete() {
  mapNoNetworkService(result_);
  if (followUp_) {
    completeFollowUp();
  } else {
    CallBarringImpl& barring = CallBarringImpl::get();
    if (result_.isOk()) {
      barring.setStatus(incoming_, status_, false);
    } else {
      barring.signalFailure(result_);
      barring.setStatus(incoming_, GSM::CallBarring::cNotRead, false);
    }
  }
  delete this;
}

}  // namespace AtCommands
