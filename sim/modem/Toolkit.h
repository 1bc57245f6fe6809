#pragma once
// The SIM toolkit as the vendor text dialect presents it: proactive commands
// announced with "+STC: <type>", fetched with +STGC, answered with +STCR or
// +STMS. The lines of each command are given by the control interface.

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace hdk::sim {

struct ToolkitCommand {
  int type = 0;                    // proactive command type
  std::vector<std::string> lines;  // response lines of +STGC, "+STGC: ..." each
};

class Toolkit {
public:
  std::string profile;               // +STPD
  int responseTimer = 0;             // +STRT
  std::map<int, ToolkitCommand> pending;    // announced, not yet answered, by type
  std::deque<ToolkitCommand> queued;        // announced once the current one is answered
  std::vector<std::string> answers;         // every +STCR / +STMS / +STEV line received, as sent
};

}  // namespace hdk::sim
