#include "modem/CommandHelpers.h"

namespace hdk::sim {

void registerToolkitCommands(CommandTable&) {}

}  // namespace hdk::sim
