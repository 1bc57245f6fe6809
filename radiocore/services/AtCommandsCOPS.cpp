#include "AtCommandsCOPS.h"

#include "AtStream.h"
#include "OperatorSelectionImpl.h"
#include "ServiceErrors.h"

namespace AtCommands {
namespace {
constexpr int kSelectionTimeoutSeconds = 60;
}  // namespace

COPS::COPS(bool automatic, int code)
    : Command(ServiceErrors::kCannotSwitchOperator, cNormalQueue, cKeepWhenSilent), automatic_(automatic), code_(code) {}

void COPS::execute(AtStream& stream) {
  if (automatic_) {
    stream.writeText("AT+COPS=0");
  } else if (code_ >= 0) {
    // 27.007 <format> 2: the numeric operator code.
    stream.writeText("AT+COPS=1,2,\"").writeInt(code_).writeText("\"");
  } else {
    stream.writeText("AT+COPS=1");
  }
  stream.applyManipulator(AtStream::cEndLine);
  if (!stream.getResult().isOk()) return;
  stream.setTimeout(kSelectionTimeoutSeconds);
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

void COPS::complete() {
  OperatorSelectionImpl::get()->onSelectionResult(*this);
  delete this;
}

}  // namespace AtCommands
