#include "AtCommandsSTEV.h"

#include "AtStream.h"
#include "HexBytesField.h"

namespace AtCommands {

STEV::STEV(int event) : Command(0, cPriorityQueue, cDiscardWhenSilent), event_(event) {}

void STEV::execute(AtStream& stream) {
  BYTE event = static_cast<BYTE>(event_);
  stream.writeText("AT+STEV=");
  HexBytesField(&event, 1, nullptr).write(stream, 1);
  stream.applyManipulator(AtStream::cEndLine);
  // Its final result is read here: left on the line, it would be taken as
  // the next command's.
  stream.finishResponse(AtStream::cAwaitFinalResult);
  result_ = stream.getResult();
}

}  // namespace AtCommands
