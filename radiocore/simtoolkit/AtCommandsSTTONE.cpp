#include "AtCommandsSTTONE.h"

#include "AtStream.h"

namespace AtCommands {

STTONE::STTONE(int tone, int durationMs)
    : Command(0, cPriorityQueue, cDiscardWhenSilent), tone_(tone), duration_(durationMs) {}

void STTONE::execute(AtStream& stream) {
  stream.writeText("AT+STTONE=1,").writeInt(tone_).writeChar(',').writeInt(duration_);
  stream.applyManipulator(AtStream::cEndLine);
  // Its final result is read here: left on the line, it would be taken as
  // the next command's.
  stream.finishResponse(AtStream::cAwaitFinalResult);
  result_ = stream.getResult();
}

}  // namespace AtCommands
