#include "AtCommandsVibrate.h"

#include <algorithm>

#include "AtStream.h"
#include "CallCodes.h"

namespace AtCommands {
namespace {
constexpr int kVibratorTimeoutSeconds = 2;
}  // namespace

Vibrate::Vibrate(int value, bool once)
    : Command(CallCodes::kCannotSwitchVibrator, cPriorityQueue, cDiscardWhenSilent), value_(value), once_(once) {}

void Vibrate::execute(AtStream& stream) {
  if (value_ > 0) {
    const int level = std::clamp(value_, 10, 90);
    stream.writeText("AT_QVDC=").writeInt(level).writeText(once_ ? ",1" : ",0").writeText(";_QIVC=1");
  } else if (value_ < 0) {
    const int levels = -value_;
    stream.writeText("AT_QVDC=").writeInt(levels % 100).writeText(";_QIVC=1,0;_QVDC=").writeInt(levels / 100);
  } else {
    stream.writeText("AT_QIVC=0");
  }
  stream.applyManipulator(AtStream::cEndLine);
  if (!stream.getResult().isOk()) return;
  stream.setTimeout(kVibratorTimeoutSeconds).finishResponse(AtStream::cAwaitFinalResult);
}

}  // namespace AtCommands
