/*
 * Calls the open-SIM notification when the command completes without error, stays silent on
 * failure, and deletes itself either way.
 */
#include "AtCommandsSimReadEnd.h"

#include "ModuleNotifications.h"

namespace AtCommands {

SimReadEnd::SimReadEnd() : Command(kFunctionCode, cNormalQueue, cDiscardWhenSilent) {}

void SimReadEnd::complete() {
  if (result_.isOk()) invokeOpenSimNotification(-1, -1);
  delete this;
}

}  // namespace AtCommands
