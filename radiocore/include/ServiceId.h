// The library's services: which module opens each, and which preference
// block each one owns. 9 to 12 have no module but own a block.
#pragma once

namespace GSM {

enum ServiceId : int {
  cLauncher = 0,
  cPhone = 1,
  cMessages = 2,
  cPhoneBook = 3,
  cSimPhoneBook = 4,
  cCallBarring = 5,
  cCallForwarding = 6,
  cOperatorSelection = 7,
  cStatusStrip = 8,
  cService9 = 9,
  cService10 = 10,
  cPendingPages = 11,
  cService12 = 12,
  cNoService = 13,
};

// The services that own a preference block.
constexpr int cServiceCount = 13;

}  // namespace GSM
