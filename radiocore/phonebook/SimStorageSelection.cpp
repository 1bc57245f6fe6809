#include "SimStorageSelection.h"

#include "AtStream.h"
#include "Security.h"

bool selectSimStorage(AtStream& stream) {
  const bool fixedDialling =
      GSM::security != nullptr && GSM::security->getStatus(GSM::Security::cFixedDialling) == GSM::Security::cEnabled;
  stream.writeText("AT+CPBS=\"").writeText(fixedDialling ? "FD" : "SM").writeText("\"");
  stream.applyManipulator(AtStream::cEndLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
  return stream.getResult().isOk();
}
