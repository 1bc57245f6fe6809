/*
 * Acts as a marker in the command queue: it clears the stream's result and, on success, notifies
 * with -1, -1.
 */
#include "AtCommandsSimReadEnd.h"

#include "AtStream.h"
#include "ModuleNotifications.h"

namespace AtCommands {

SimReadEnd::SimReadEnd() : Command(kFunctionCode, cNormalQueue, cDiscardWhenSilent) {}

void SimReadEnd::execute(AtStream& stream) { stream.clearResult(); }

void SimReadEnd::complete() {
  if (result_.isOk()) invokeOpenSimNotification(-1, -1);
  delete this;
}

}  // namespace AtCommands
