#include "AtCommandsCLCKSecurity.h"

#include "AtStream.h"
#include "DecimalField.h"
#include "GsmText.h"
#include "ResultCodes.h"
#include "SecurityImpl.h"
#include "ServiceErrors.h"

namespace AtCommands {

CLCKSecurity::CLCKSecurity(GSM::Security::Facility facility, GSM::Security::Status status, const WCHAR* password,
                           GSM::Security::Status previous)
    : Command(status == GSM::Security::cQuerying ? ServiceErrors::kCannotQueryPinLock : ServiceErrors::kCannotLock,
              cNormalQueue, cKeepWhenSilent),
      facility_(facility), status_(status), previous_(previous), password_(password) {}

void CLCKSecurity::execute(AtStream& stream) {
  stream.writeText("AT+CLCK=\"").writeText(SecurityImpl::lockCode(facility_)).writeText("\",");
  if (isQuery()) {
    stream.writeText("2").applyManipulator(AtStream::cEndLine);
    readResponseLines(stream, "+CLCK:");
    return;
  }
  stream.writeText(status_ == GSM::Security::cEnabled ? "1,\"" : "0,\"");
  GsmText(password_.get()).write(stream);
  stream.writeText("\"").applyManipulator(AtStream::cEndLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

void CLCKSecurity::parseLine(AtStream& stream) {
  // Only the first line counts.
  if (lineRead_) return;
  lineRead_ = true;
  int active = 0;
  DecimalField(active, 0).read(stream);
  status_ = active != 0 ? GSM::Security::cEnabled : GSM::Security::cDisabled;
}

void CLCKSecurity::complete() {
  SecurityImpl& security = SecurityImpl::get();
  // A query answered without its "+CLCK:" line tells nothing.
  if (result_.isOk() && isQuery() && !lineRead_) result_(ResultCodes::kUnexpectedCharacters, GSM::Result::cStringId);
  if (result_.isOk()) {
    security.signalStatusChanged(facility_, status_);
  } else {
    // A failed query does not leave the facility looking busy for ever.
    if (isQuery()) security.statusChanged(facility_, previous_);
    security.signalStatusFailure(facility_, result_);
  }
  delete this;
}

}  // namespace AtCommands
