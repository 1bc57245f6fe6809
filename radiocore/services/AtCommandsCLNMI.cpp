#include "AtCommandsCLNMI.h"

#include "AtStream.h"

namespace AtCommands {

CLNMI::CLNMI(int32_t value) : Command(0, cNormalQueue, cDiscardWhenSilent), value_(value) {}

void CLNMI::execute(AtStream& stream) {
  if (value_ != 1) return;
  stream.writeText("AT_QCLNMI").applyManipulator(AtStream::cEndLine);
  stream.setTimeout(3);
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

void CLNMI::complete() { delete this; }

}  // namespace AtCommands
