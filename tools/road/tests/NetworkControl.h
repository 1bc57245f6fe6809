// The network's side of a running handheld: one command line to the
// simulated modem's control socket in the handheld's run folder, its one
// answer line back ("ok ...", "error: ...").
#pragma once

#include <string>

namespace roadtest {

// An empty answer when nothing listens or the modem does not answer.
std::string network(const std::string& command);

}  // namespace roadtest
