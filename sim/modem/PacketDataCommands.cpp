#include "modem/CommandHelpers.h"

namespace hdk::sim {

void registerPacketDataCommands(CommandTable&) {}

}  // namespace hdk::sim
