#pragma once
// Network-side supplementary services of the subscriber (27.007 +CCFC, +CLCK
// barring, +CCWA, +CLIR) and the USSD session (+CUSD).

#include <map>
#include <string>
#include <utility>

namespace hdk::sim {

// 27.007 +CCFC <reason>.
namespace forwarding {
inline constexpr int kUnconditional = 0;
inline constexpr int kBusy = 1;
inline constexpr int kNoReply = 2;
inline constexpr int kNotReachable = 3;
inline constexpr int kAll = 4;
inline constexpr int kAllConditional = 5;
}  // namespace forwarding

struct ForwardingRule {
  bool active = false;
  std::string number;
  int type = 129;
  int time = 20;
};

struct UssdAnswer {
  int m = 0;  // 27.007 +CUSD <m>: 0 no further action, 1 further action required, 2 terminated ...
  std::string text;
  int dcs = 15;
};

class SupplementaryServices {
public:
  // Classes are the 27.007 bit values: 1 voice, 2 data, 4 fax.
  std::map<std::pair<int, int>, ForwardingRule> forwarding;  // (reason, class)
  std::map<std::string, int> barring;                         // facility -> active classes
  int waitingClasses = 1;                                     // call waiting active for voice
  int clirMode = 0;                                           // +CLIR <n>
  int clirProvision = 4;                                      // +CLIR <m>: 4 temporary mode, presentation allowed
  bool ussdSessionOpen = false;
  std::map<std::string, UssdAnswer> ussdAnswers;              // request -> network answer
  UssdAnswer defaultUssdAnswer{0, "Unknown application", 15};
  std::string networkPassword;
};

}  // namespace hdk::sim
