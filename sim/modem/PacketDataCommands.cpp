#include "modem/CommandHelpers.h"

namespace hdk::sim {

AtResult packetDial(CommandContext&, const std::string&) { return AtResult::error(); }

void registerPacketDataCommands(CommandTable&) {}

}  // namespace hdk::sim
