#include "AtCommandsSTMS.h"

#include "AtStream.h"
#include "SimToolkitImpl.h"

namespace AtCommands {

STMS::STMS(bool mainMenu, int itemId, bool help)
    : Command(0, cPriorityQueue, cDiscardWhenSilent), mainMenu_(mainMenu), itemId_(itemId), help_(help) {}

void STMS::execute(AtStream& stream) {
  if (mainMenu_) {
    stream.writeText("AT+CMGF=1;+STMS=").writeInt(itemId_).writeChar(',').writeChar(help_ ? '1' : '0');
  } else if (help_) {
    stream.writeText("AT+CMGF=1;+STCR=24,2");
  } else {
    stream.writeText("AT+CMGF=1;+STCR=24,0,").writeInt(itemId_);
  }
  stream.applyManipulator(AtStream::cEndLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
  result_ = stream.getResult();
}

void STMS::complete() {
  if (!result_.isOk()) SimToolkitImpl::get()->signalFailure(result_);
  delete this;
}

}  // namespace AtCommands
