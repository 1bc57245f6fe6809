#include "AtCommandsCLCC.h"

#include "CallListRefresh.h"
#include "PhoneImpl.h"

namespace AtCommands {

// Function code 15: the refresh has no operation text of its own.
CLCC::CLCC() : Command(15, cPriorityQueue, cDiscardWhenSilent) { table_.copyWithoutCalls(CallTable::global()); }

void CLCC::execute(AtStream& stream) { table_.refresh(stream, true); }

void CLCC::complete() {
  if (CallTable::global().reconcile(table_, false)) PhoneImpl::instance().signalCurrentCallsChanged();
  delete this;
}

}  // namespace AtCommands

void submitCallListRefresh() { Command::submit(new AtCommands::CLCC()); }
