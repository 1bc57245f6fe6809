// Which of the call list's 16 context-menu positions a row offers: a profile
// by the row's state, less the items that make no sense for the calls there
// are, with the separators tidied. Pure logic, so the rules are tested
// without windows.
#pragma once

#include <vector>

namespace callmenu {

// Positions of menu 2102.
enum Position {
  kAnswer = 0,
  kReject = 1,
  kActivate = 2,
  kHold = 3,
  kHangUp = 4,
  kPrivate = 6,
  kAddToConference = 7,
  kCopyToPhoneBook = 9,
  kSendSms = 10,
  kMute = 11,
  kRedialNow = 13,
  kStartRedial = 14,
  kCancelRedial = 15,
  kPositions = 16,
};

bool IsSeparator(int position);

struct Facts {
  int rowState = 0;            // the list row's state (0..10)
  bool inConference = false;   // the row lies inside the conference range
  bool allInConference = false;  // a conference, and every call row is in it
  int conferenceSize = 0;      // positions of the conference range
  bool onlyRow = false;        // the list holds this row alone
  bool anyActive = false;      // some call is active
  bool anyHeld = false;        // some call is held
  bool anyOutgoing = false;    // some call is outgoing
  bool muted = false;
};

// The kept positions in menu order; empty when the row has no menu.
std::vector<int> Positions(const Facts& facts);

}  // namespace callmenu
