/*
 * Lists messages on the SIM and starts a read for each entry whose index and status were parsed
 * without error.
 */
#include "AtCommandsCMGL.h"

#include "AtStream.h"
#include "DecimalField.h"
#include "SmsImpl.h"

namespace AtCommands {
namespace {

// 27.005 PDU mode <stat>: received unread.
constexpr int kReceivedUnread = 0;

}  // namespace

CMGL::CMGL() : Command(kFunctionCode, cNormalQueue, cDiscardWhenSilent) {}

// One command line enters PDU mode, lists, and returns to text mode, which the reads started from
// the listing use.
void CMGL::execute(AtStream& stream) { runQuery(stream, "+CMGF=0;+CMGL=0;+CMGF=1", "+CMGL:", 0); }

void CMGL::parseLine(AtStream& stream) {
  int index = -1;
  int status = -1;
  stream.skipBlanks(false);
  DecimalField(index, -1).read(stream);
  stream.expectChar(',');
  DecimalField(status, -1).read(stream);
  if (status == kReceivedUnread && index >= 0 && stream.getResult().isOk()) SmsImpl::startRead(index, true, true);
}

}  // namespace AtCommands
