#include "modem/CommandHelpers.h"

namespace hdk::sim {

void registerSimCommands(CommandTable&) {}

}  // namespace hdk::sim
