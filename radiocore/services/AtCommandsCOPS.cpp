#include "AtCommandsCOPS.h"

#include <cstdio>

#include "AtStream.h"
#include "OperatorSelectionImpl.h"
#include "ServiceErrors.h"

namespace AtCommands {
namespace {
constexpr int kSelectionTimeoutSeconds = 60;
}  // namespace

COPS::COPS(bool automatic, int code, int digits)
    : Command(ServiceErrors::kCannotSwitchOperator, cNormalQueue, cKeepWhenSilent),
      automatic_(automatic),
      code_(code),
      digits_(digits) {}

void COPS::execute(AtStream& stream) {
  if (automatic_) {
    stream.writeText("AT+COPS=0");
  } else if (code_ >= 0) {
    // 27.007 <format> 2: the numeric operator code, a text whose leading
    // zeros belong to it (country code 001 is the test network's).
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", digits_, code_);
    stream.writeText("AT+COPS=1,2,\"").writeText(text).writeText("\"");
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
