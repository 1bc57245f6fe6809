#pragma once
// What each AT channel of the simulated modem took in and gave out, with the
// time: appended to the file HDK_MODEM_TRACE names (a "%p" in the name stands
// for the process's number), and kept in memory for its last lines once a
// test asks for them. For a person finding out what a host said to the modem
// when a run went wrong. Nothing is written or kept without either.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hdk::sim {

void traceChannel(int channel, bool fromHost, std::string_view bytes);

// From now on the last `lines` lines of the trace are kept (0: none).
void keepRecentTrace(size_t lines);
// The lines kept, oldest first.
std::vector<std::string> recentTrace();

}  // namespace hdk::sim
