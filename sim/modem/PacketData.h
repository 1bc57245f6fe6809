#pragma once
// GPRS attachment and PDP contexts (27.007 chapter 10).

#include <map>
#include <string>

namespace hdk::sim {

// 27.007 10.1.5/10.1.6: precedence, delay, reliability, peak, mean; 0 means
// "subscribed".
struct QualityOfService {
  int precedence = 0, delay = 0, reliability = 0, peak = 0, mean = 0;
  bool defined = false;
};

struct PdpContext {
  std::string type = "IP";
  std::string apn;
  bool active = false;
  QualityOfService minimum, requested;
};

class PacketData {
public:
  bool attached = false;
  std::map<int, PdpContext> contexts;  // by <cid>
};

}  // namespace hdk::sim
