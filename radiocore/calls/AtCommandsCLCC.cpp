#include "AtCommandsCLCC.h"

#include "CallListRefresh.h"
#include "PhoneImpl.h"

namespace AtCommands {

// Function code 15: the refresh has no operation text of its own.
CLCC::CLCC(bool afterFinalReport) : Command(15, cPriorityQueue, cDiscardWhenSilent), afterFinalReport_(afterFinalReport) {
  table_.copyWithoutCalls(CallTable::global());
  before_.copyWithoutCalls(CallTable::global());
}

void CLCC::execute(AtStream& stream) { table_.refresh(stream, true); }

void CLCC::complete() {
  // A call that began ringing while the refresh waited may be newer than
  // the modem's list: ended here as missed, its next ring would bring it
  // back as a second call. Such a call stays as the global table has it.
  const CallTable& global = CallTable::global();
  for (int index = 1; index <= CallTable::kPlaces; ++index) {
    const CallEntry* now = global.entry(index);
    const bool newlyRinging = before_.entry(index) == nullptr && now != nullptr && now->mobileTerminated &&
                              (now->state == CallEntry::cIncoming || now->state == CallEntry::cWaiting);
    if (newlyRinging) table_.copyPlace(index, global);
  }
  if (CallTable::global().reconcile(table_, false, afterFinalReport_)) PhoneImpl::instance().signalCurrentCallsChanged();
  delete this;
}

}  // namespace AtCommands

void submitCallListRefresh() { Command::submit(new AtCommands::CLCC()); }
