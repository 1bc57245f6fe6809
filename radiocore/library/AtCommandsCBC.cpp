#include "AtCommandsCBC.h"

#include "AtStream.h"
#include "BatteryQuery.h"
#include "DecimalField.h"
#include "DeviceImpl.h"

namespace AtCommands {

CBC::CBC() : Command(19, cPriorityQueue, cDiscardWhenSilent) {}

void CBC::execute(AtStream& stream) { runQuery(stream, "+CBC", "+CBC:", 0); }

void CBC::parseLine(AtStream& stream) {
  stream.skipBlanks(false);
  DecimalField(batteryStatus_, -1).read(stream);
  stream.expectChar(',');
  DecimalField(batteryLevel_, 0).read(stream);
}

void CBC::complete() {
  // The 27.007 <bcs> is kept as read (0 on battery, 1 charging, 2 no battery,
  // 3 power fault): only a jacket on its battery may warn of a low level.
  if (result_.isOk() && batteryStatus_ != -1) {
    if (DeviceImpl* device = DeviceImpl::get()) device->setJacketBattery(batteryLevel_, batteryStatus_);
  }
  delete this;
}

}  // namespace AtCommands

void submitBatteryQuery() { Command::submit(new AtCommands::CBC()); }
