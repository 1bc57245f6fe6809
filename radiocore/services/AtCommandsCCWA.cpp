#include "AtCommandsCCWA.h"

#include "AtStream.h"
#include "CallWaitingImpl.h"
#include "DecimalField.h"

namespace AtCommands {
namespace {
// 27.007 <class> bit of voice calls.
constexpr int kVoiceClass = 1;
}  // namespace

CCWA::CCWA(bool enable, bool query) : Command(0, cNormalQueue, cKeepWhenSilent), enable_(enable), query_(query) {}

void CCWA::execute(AtStream& stream) {
  if (query_) {
    runQuery(stream, "+CCWA=1,2", "+CCWA:", 0);
    return;
  }
  runQuery(stream, enable_ ? "+CCWA=1,1" : "+CCWA=1,0", nullptr, 0);
  if (stream.getResult().isOk()) status_ = enable_ ? GSM::CallWaiting::cEnabled : GSM::CallWaiting::cDisabled;
}

void CCWA::parseLine(AtStream& stream) {
  // "+CCWA: <status>,<class>", one line per class. The status shown is that
  // of voice calls: a line of other classes only says voice is not among
  // the active ones.
  int status = -1;
  int lineClass = 0;
  DecimalField(status, -1).read(stream);
  if (status < 0) return;
  stream.expectChar(',');
  DecimalField(lineClass, 0).read(stream);
  if (status_ == GSM::CallWaiting::cEnabled) return;
  status_ = status == 1 && (lineClass & kVoiceClass) != 0 ? GSM::CallWaiting::cEnabled : GSM::CallWaiting::cDisabled;
}

void CCWA::complete() {
  CallWaitingImpl& waiting = CallWaitingImpl::get();
  if (result_.isOk()) {
    waiting.setStatus(status_);
  } else {
    waiting.signalFailure(result_);
    waiting.setStatus(GSM::CallWaiting::cFailed);
  }
  delete this;
}

}  // namespace AtCommands
