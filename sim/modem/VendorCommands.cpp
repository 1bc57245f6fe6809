#include "modem/CommandHelpers.h"

namespace hdk::sim {

void registerVendorCommands(CommandTable&) {}

}  // namespace hdk::sim
