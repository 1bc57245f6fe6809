#include "AtCommandsCGCLASS.h"

#include "AtStream.h"
#include "ServiceErrors.h"
#include "ServiceLinks.h"

namespace AtCommands {
namespace {

// 27.007 +CGCLASS <class> texts by the library's class number.
const char* classText(int32_t gprsClass) {
  switch (gprsClass) {
    case 1: return "A";
    case 2: return "B";
    case 3: return "CG";
    case 4: return "CC";
    default: return "";
  }
}

void writeClass(AtStream& stream, const char* text) {
  stream.writeText("AT+CGCLASS=\"").writeText(text).writeText("\"").applyManipulator(AtStream::cEndLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

}  // namespace

CGCLASS::CGCLASS(int32_t gprsClass)
    : Command(ServiceErrors::kCannotSwitchGprsClass, cNormalQueue, cKeepWhenSilent), class_(gprsClass) {}

void CGCLASS::execute(AtStream& stream) {
  if (class_ == 2) {
    // The modem takes class B only from class CC; this line's outcome does
    // not count (the next line starts a fresh one).
    writeClass(stream, "CC");
  }
  writeClass(stream, classText(class_));
}

void CGCLASS::complete() {
  ServiceLinks::get().onGprsClassResult(class_, result_);
  delete this;
}

}  // namespace AtCommands
