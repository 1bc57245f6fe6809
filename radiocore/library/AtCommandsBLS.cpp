/*
 * Sends the readiness query and hands its three numbers to the device; a failed query fails the
 * device instead, unless its status is already cNoSim.
 */
#include "AtCommandsBLS.h"

#include "AtStream.h"
#include "DecimalField.h"
#include "DeviceImpl.h"

namespace AtCommands {

BLS::BLS() : Command(4103, cPriorityQueue, cDiscardWhenSilent) {}

void BLS::execute(AtStream& stream) { runQuery(stream, "_QBLS", "_QBLS:", 0); }

void readReadiness(AtStream& stream, int (&values)[3]) {
  stream.skipBlanks(false);
  for (int i = 0; i < 3; ++i) {
    // A short line such as "1,1" ends here at the missing second comma, and the third value stays
    // as the caller set it.
    if (i > 0 && !stream.tryChar(',')) return;
    DecimalField(values[i], values[i]).read(stream);
  }
}

void BLS::parseLine(AtStream& stream) { readReadiness(stream, values_); }

void BLS::complete() {
  if (DeviceImpl* device = DeviceImpl::get()) {
    if (result_.isOk()) {
      device->onSimReadiness(values_[0], values_[1], values_[2]);
    } else if (device->getStatus() != DeviceImpl::cNoSim) {
      device->failDevice(result_);
    }
  }
  delete this;
}

}  // namespace AtCommands
