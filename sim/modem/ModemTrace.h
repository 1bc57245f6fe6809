#pragma once
// What each AT channel of the simulated modem took in and gave out, with the
// time, appended to the file HDK_MODEM_TRACE names: for a person finding out
// what a host said to the modem when a run went wrong. Nothing is written
// without it.

#include <string_view>

namespace hdk::sim {

void traceChannel(int channel, bool fromHost, std::string_view bytes);

}  // namespace hdk::sim
