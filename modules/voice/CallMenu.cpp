#include "CallMenu.h"

#include <algorithm>

namespace callmenu {
namespace {

// Row states of the list.
constexpr int kOutgoing = 0;
constexpr int kIncoming = 1;
constexpr int kWaiting = 2;
constexpr int kActive = 4;
constexpr int kHeld = 5;
constexpr int kConferenceActive = 6;
constexpr int kConferenceHeld = 7;
constexpr int kAutoRedial = 9;
// Add to Conference is offered while the conference is smaller than this.
constexpr int kConferenceLimit = 5;

constexpr bool kProfiles[7][kPositions] = {
    {1, 1, 0, 0, 0, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0},  // incoming
    {0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0},  // active
    {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},  // active, in the conference
    {0, 0, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0},  // held
    {0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},  // held, in the conference
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1},  // auto-redial
    {0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0},  // outgoing
};

int ProfileOf(int menuState) {
  switch (menuState) {
    case kOutgoing: return 6;
    case kIncoming: return 0;
    case kActive: return 1;
    case kHeld: return 3;
    case kConferenceActive: return 2;
    case kConferenceHeld: return 4;
    case kAutoRedial: return 5;
    default: return -1;
  }
}

}  // namespace

bool IsSeparator(int position) { return position == 5 || position == 8 || position == 12; }

std::vector<int> Positions(const Facts& facts) {
  int menuState = facts.rowState;
  if (menuState == kWaiting) menuState = kIncoming;
  if (menuState == kActive && facts.inConference) menuState = kConferenceActive;
  if (menuState == kHeld && facts.inConference) menuState = kConferenceHeld;
  const int profile = ProfileOf(menuState);
  if (profile < 0) return {};
  bool keep[kPositions];
  std::copy(std::begin(kProfiles[profile]), std::end(kProfiles[profile]), keep);

  const bool splitCalls = !facts.allInConference;
  if (facts.anyHeld && splitCalls) keep[kHold] = false;
  if (!(facts.anyActive && facts.anyHeld && splitCalls && facts.conferenceSize < kConferenceLimit)) {
    keep[kAddToConference] = false;
  }
  if (!(facts.allInConference && (!facts.anyHeld || menuState == kConferenceHeld))) keep[kPrivate] = false;
  if (!(facts.rowState == kOutgoing && facts.onlyRow)) keep[kStartRedial] = false;
  if (facts.anyOutgoing) {
    for (int position : {kAnswer, kReject, kActivate, kHold}) keep[position] = false;
    if (facts.rowState != kOutgoing) keep[kHangUp] = false;
  }
  if (facts.rowState == kWaiting && facts.anyActive && facts.anyHeld && splitCalls) keep[kAnswer] = false;
  if (facts.rowState != kActive && !facts.muted) keep[kMute] = false;

  // Doubled separators go, then a leading and a trailing one.
  std::vector<int> kept;
  for (int position = 0; position < kPositions; ++position) {
    if (!keep[position]) continue;
    if (IsSeparator(position) && (kept.empty() || IsSeparator(kept.back()))) continue;
    kept.push_back(position);
  }
  if (!kept.empty() && IsSeparator(kept.back())) kept.pop_back();
  return kept;
}

}  // namespace callmenu
