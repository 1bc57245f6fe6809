#pragma once
// The text commands of the standalone modem's control channel: one line, one
// action on the modem's control side.

#include <string>

#include "modem/Modem.h"

namespace hdk::sim {

// Returns "ok", "ok <value>" or "error: <reason>". "help" lists the commands.
std::string runControlCommand(Modem& modem, const std::string& line);

}  // namespace hdk::sim
