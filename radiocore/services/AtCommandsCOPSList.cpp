#include "AtCommandsCOPSList.h"

#include <new>

#include "AtStream.h"
#include "DecimalField.h"
#include "OperatorSelectionImpl.h"
#include "QuotedString.h"
#include "ResultCodes.h"
#include "ServiceErrors.h"

namespace AtCommands {
namespace {
constexpr int kListTimeoutSeconds = 60;
}  // namespace

COPSList::COPSList() : Command(ServiceErrors::kCannotQueryOperators, cNormalQueue, cKeepWhenSilent) {}

void COPSList::execute(AtStream& stream) { runQuery(stream, "+COPS=?", "+COPS:", kListTimeoutSeconds); }

void COPSList::parseLine(AtStream& stream) {
  if (!stream.tryChar('(')) return;
  for (;;) {
    int status = 0;
    StringBuffer name, shortName, numeric;
    DecimalField(status, 0).read(stream);
    stream.expectChar(',');
    QuotedString(name, false).read(stream);
    stream.expectChar(',');
    QuotedString(shortName, false).read(stream);
    stream.expectChar(',');
    QuotedString(numeric, false).read(stream);
    stream.expectChar(')');
    if (stream.getLatchLevel() != AtStream::cLatchNone) return;
    auto* entry = new (std::nothrow) OperatorImpl(status, name.getText(), shortName.getText(), numeric.getText());
    if (entry == nullptr || !entries_.append(entry)) {
      delete entry;
      result_(ResultCodes::kNotEnoughMemory, GSM::Result::cStringId);
      return;
    }
    // The list ends where no further group follows (the ranges of the
    // supported modes and formats come after an empty field).
    if (!stream.tryChar(',') || !stream.tryChar('(')) return;
  }
}

void COPSList::complete() {
  OperatorSelectionImpl::get()->onListResult(*this);
  delete this;
}

}  // namespace AtCommands
