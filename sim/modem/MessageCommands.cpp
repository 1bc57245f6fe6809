#include "modem/CommandHelpers.h"

namespace hdk::sim {

void registerMessageCommands(CommandTable&) {}

}  // namespace hdk::sim
