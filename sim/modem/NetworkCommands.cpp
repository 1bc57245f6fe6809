#include "modem/CommandHelpers.h"

namespace hdk::sim {

void registerNetworkCommands(CommandTable&) {}

}  // namespace hdk::sim
