#include "AtCommandsCOPSQuery.h"

#include "AtStream.h"
#include "DecimalField.h"
#include "OperatorSelection.h"
#include "ServiceErrors.h"
#include "ServiceLinks.h"

namespace AtCommands {

COPSQuery::COPSQuery() : Command(ServiceErrors::kSelectionModeQuery, cPriorityQueue, cDiscardWhenSilent) {}

void COPSQuery::execute(AtStream& stream) { runQuery(stream, "+COPS?", "+COPS:", 60); }

void COPSQuery::parseLine(AtStream& stream) { DecimalField(mode_, GSM::OperatorSelection::cNotSet).read(stream); }

void COPSQuery::complete() {
  if (result_.isOk() && mode_ == GSM::OperatorSelection::cManual) ServiceLinks::get().openOperatorSelection();
  delete this;
}

}  // namespace AtCommands
