/*
 * Keeps the number read from the answer line, or -1 until one is read, and on completion hands it
 * with the result to the device object if one exists.
 */
#include "AtCommandsCGSMSQuery.h"

#include "AtStream.h"
#include "DecimalField.h"
#include "DeviceImpl.h"

namespace AtCommands {

CGSMSQuery::CGSMSQuery() : Command(0, cNormalQueue, cDiscardWhenSilent) {}

void CGSMSQuery::execute(AtStream& stream) { runQuery(stream, "+CGSMS?", "+CGSMS:", 0); }

void CGSMSQuery::parseLine(AtStream& stream) {
  stream.skipBlanks(false);
  DecimalField(service_, -1).read(stream);
}

void CGSMSQuery::complete() {
  if (DeviceImpl* device = DeviceImpl::get()) device->onSmsServiceResult(service_, result_);
  delete this;
}

}  // namespace AtCommands
