#include "AtCommandsSTCR.h"

#include "AtStream.h"
#include "GsmText.h"
#include "HexBytesField.h"
#include "SimToolkitImpl.h"

namespace AtCommands {
namespace {

struct Mapped {
  int result;
  const WCHAR* text;
};

Mapped mapAnswer(int type, GSM::SimToolkitAnswer answer, const WCHAR* text) {
  const bool call = type == STCR::kSetUpCall;
  switch (answer) {
    case GSM::cOk: return {0, text};
    case GSM::cBack: return {type == STCR::kDisplayText ? 4 : 3, nullptr};
    case GSM::cHelp: return {2, nullptr};
    case GSM::cYes: return {0, call ? nullptr : u"01"};
    case GSM::cNo: return {call ? 1 : 0, call ? nullptr : u"00"};
    case GSM::cAccept: return {0, nullptr};
    case GSM::cReject: return {1, nullptr};
    default: return {0, nullptr};
  }
}

}  // namespace

STCR::STCR(int type, int result)
    : Command(0, cPriorityQueue, cDiscardWhenSilent), type_(type), resultCode_(result), text_(nullptr) {}

STCR::STCR(int type, GSM::SimToolkitAnswer answer, const WCHAR* text)
    : Command(0, cPriorityQueue, cDiscardWhenSilent),
      type_(type),
      resultCode_(mapAnswer(type, answer, text).result),
      text_(mapAnswer(type, answer, text).text) {}

void STCR::execute(AtStream& stream) {
  BYTE type = static_cast<BYTE>(type_);
  stream.writeText("AT+CMGF=1;+STCR=");
  HexBytesField(&type, 1, nullptr).write(stream, 1);
  stream.writeChar(',').writeInt(resultCode_);
  if (!text_.isEmpty()) {
    stream.writeText(",4,\"");
    GsmText(text_.get()).write(stream);
    stream.writeChar('"');
  }
  stream.applyManipulator(AtStream::cEndLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
  result_ = stream.getResult();
}

void STCR::complete() {
  if (!result_.isOk()) SimToolkitImpl::get()->signalFailure(result_);
  delete this;
}

}  // namespace AtCommands
