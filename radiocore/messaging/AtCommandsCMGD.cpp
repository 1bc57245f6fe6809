/*
 * Sends the delete command for the one index it holds, passing no answer prefix to match.
 */
#include "AtCommandsCMGD.h"

#include <string>

namespace AtCommands {

CMGD::CMGD(int index) : Command(0, cNormalQueue, cDiscardWhenSilent), index_(index) {}

void CMGD::execute(AtStream& stream) { runQuery(stream, ("+CMGD=" + std::to_string(index_)).c_str(), nullptr, 0); }

}  // namespace AtCommands
