#include "AtCommandsLCC.h"

#include "AtStream.h"
#include "CallListRefresh.h"
#include "CallTable.h"
#include "DecimalField.h"
#include "PhoneImpl.h"

namespace AtCommands {

LCC::LCC() : Command(16, cPriorityQueue, cDiscardWhenSilent) {
  for (int index = 1; index <= CallTable::kPlaces; ++index) held_[index - 1] = CallTable::global().contains(index);
}

void LCC::execute(AtStream& stream) { runQuery(stream, "_QLCC", "_QLCC:", 0); }

void LCC::parseLine(AtStream& stream) {
  int index = 0;
  stream.skipBlanks(false);
  DecimalField(index, 0).read(stream);
  if (index >= 1 && index <= CallTable::kPlaces) listed_[index - 1] = true;
}

void LCC::complete() {
  if (result_.isOk()) {
    PhoneImpl& phone = PhoneImpl::instance();
    CallTable& table = CallTable::global();
    bool ended = false;
    for (int index = 1; index <= CallTable::kPlaces; ++index) {
      // A waiting caller who gives up leaves no report behind: a call that
      // came and went between two polls must end on the table's word alone.
      const bool known = phone.savedIndex(index) || held_[index - 1];
      if (known && !listed_[index - 1] && table.contains(index)) ended = phone.endUnlisted(index, false, false) || ended;
      if (listed_[index - 1] && table.entry(index) != nullptr) table.entry(index)->unlisted = false;
      phone.setSavedIndex(index, listed_[index - 1]);
    }
    if (ended) phone.signalCurrentCallsChanged();
  }
  delete this;
}

}  // namespace AtCommands

void submitCallIndexCheck() {
  PhoneImpl::instance().saveCallIndexes();
  Command::submit(new AtCommands::LCC());
}
