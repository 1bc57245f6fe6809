#include "AtCommandsCLIR.h"

#include "AtStream.h"
#include "DecimalField.h"

namespace AtCommands {

using Clir = GSM::SupplementaryServices::CalliLinIdeRes;

CLIR::CLIR(bool restrict, bool query) : Command(0, cNormalQueue, cKeepWhenSilent), restrict_(restrict), query_(query) {}

CLIR::Status CLIR::statusOf(int n, int m) {
  // 27.007 <n> 1: invoked; 0: the subscription decides, <m> 1 permanent and
  // 3 temporary restricted.
  if (n == 1 || (n == 0 && (m == 1 || m == 3))) return Clir::cRestricted;
  return Clir::cAllowed;
}

void CLIR::execute(AtStream& stream) {
  if (query_) {
    runQuery(stream, "+CLIR?", "+CLIR:", 0);
    return;
  }
  runQuery(stream, restrict_ ? "+CLIR=1" : "+CLIR=0", nullptr, 0);
  if (stream.getResult().isOk()) status_ = restrict_ ? Clir::cRestricted : Clir::cAllowed;
}

void CLIR::parseLine(AtStream& stream) {
  int n = -1;
  int m = 0;
  DecimalField(n, -1).read(stream);
  if (n < 0) return;
  stream.expectChar(',');
  DecimalField(m, 0).read(stream);
  status_ = statusOf(n, m);
}

void CLIR::complete() {
  Clir::sImplementation.setStatus(*this);
  delete this;
}

}  // namespace AtCommands
