#include "AtCommandsCCFC.h"

#include "AtStream.h"
#include "CallForwardingImpl.h"
#include "DecimalField.h"
#include "NoNetworkService.h"
#include "QuotedString.h"
#include "ServiceErrors.h"

namespace AtCommands {
namespace {

constexpr int kForwardingTimeoutSeconds = 40;
// 27.007 +CCFC <mode>.
constexpr int kModeQuery = 2;
constexpr int kModeRegistration = 3;
constexpr int kModeErasure = 4;

}  // namespace

int CCFC::reasonOf(GSM::CallForwarding::Reason reason) {
  return reason >= GSM::CallForwarding::cDataUnconditional ? 0 : static_cast<int>(reason);
}

int CCFC::classOf(GSM::CallForwarding::Reason reason) {
  // 27.007 <class>: 1 voice, 2 data, 4 fax.
  if (reason == GSM::CallForwarding::cDataUnconditional) return 2;
  if (reason == GSM::CallForwarding::cFaxUnconditional) return 4;
  return 1;
}

CCFC::CCFC(GSM::CallForwarding::Reason reason)
    : Command(ServiceErrors::kCannotChangeForwarding, cNormalQueue, cKeepWhenSilent),
      reason_(reason), status_(GSM::CallForwarding::cDisabled), query_(true) {}

CCFC::CCFC(GSM::CallForwarding::Reason reason, GSM::CallForwarding::Status status, const WCHAR* number)
    : Command(ServiceErrors::kCannotChangeForwarding, cNormalQueue, cKeepWhenSilent),
      reason_(reason), status_(status), query_(false) {
  // Only what a keypad can dial gets into the line: no quote, no separator.
  if (status == GSM::CallForwarding::cEnabled) normalizeDialString(number_, number);
}

void CCFC::execute(AtStream& stream) {
  stream.writeText("AT+CCFC=").writeInt(reasonOf(reason_)).writeText(",");
  if (query_) {
    stream.writeInt(kModeQuery).writeText(",,,");
  } else if (status_ == GSM::CallForwarding::cEnabled) {
    stream.writeInt(kModeRegistration).writeText(",\"");
    // The normalised number holds digits, '#' and a leading '+' only.
    for (const WCHAR* c = number_; *c != 0; ++c) stream.writeChar(static_cast<char>(*c));
    stream.writeText("\",,");
  } else {
    stream.writeInt(kModeErasure).writeText(",,,");
  }
  stream.writeInt(classOf(reason_)).applyManipulator(AtStream::cEndLine);
  if (!stream.getResult().isOk()) return;
  stream.setTimeout(kForwardingTimeoutSeconds);
  if (query_) {
    readResponseLines(stream, "+CCFC:");
  } else {
    stream.finishResponse(AtStream::cAwaitFinalResult);
  }
}

void CCFC::parseLine(AtStream& stream) {
  // "+CCFC: <status>,<class>[,"<number>",<type>...]"
  int status = 0;
  int lineClass = 0;
  DecimalField(status, 0).read(stream);
  stream.expectChar(',');
  DecimalField(lineClass, 0).read(stream);
  // A line of another class says nothing about this reason, its number
  // included: the data page would show where voice calls go.
  if ((lineClass & classOf(reason_)) == 0) return;
  status_ = status == 1 ? GSM::CallForwarding::cEnabled : GSM::CallForwarding::cDisabled;
  if (!stream.tryChar(',')) return;
  StringBuffer number;
  QuotedString(number, false).read(stream);
  if (!number.isEmpty()) found_.assign(number);
}

void CCFC::complete() {
  mapNoNetworkService(result_);
  CallForwardingImpl& forwarding = CallForwardingImpl::get();
  if (result_.isOk()) {
    forwarding.setAddress(reason_, query_ ? found_.getText() : number_);
    forwarding.setStatus(reason_, status_);
  } else {
    forwarding.signalFailure(result_);
    forwarding.setStatus(reason_, GSM::CallForwarding::cFailed);
  }
  delete this;
}

}  // namespace AtCommands
