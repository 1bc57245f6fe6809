#include "modem/CommandHelpers.h"

namespace hdk::sim {

void registerCallCommands(CommandTable&) {}

}  // namespace hdk::sim
