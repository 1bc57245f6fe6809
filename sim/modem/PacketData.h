#pragma once
// GPRS attachment, PDP contexts and their quality of service (27.007
// chapter 10).

#include <map>
#include <string>

namespace hdk::sim {

// 27.007 10.1.5/10.1.6: precedence, delay, reliability, peak, mean; 0 means
// "subscribed".
struct QualityOfService {
  int precedence = 0, delay = 0, reliability = 0, peak = 0, mean = 0;
};

struct PdpContext {
  std::string type = "IP";
  std::string apn;
  bool active = false;
};

class PacketData {
public:
  static constexpr int kMaxContexts = 3;

  bool attached = false;
  std::map<int, PdpContext> contexts;           // by <cid>
  std::map<int, QualityOfService> minimum;      // +CGQMIN
  std::map<int, QualityOfService> requested;    // +CGQREQ
};

}  // namespace hdk::sim
