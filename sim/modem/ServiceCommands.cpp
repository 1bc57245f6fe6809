#include "modem/CommandHelpers.h"

namespace hdk::sim {

void registerServiceCommands(CommandTable&) {}

}  // namespace hdk::sim
