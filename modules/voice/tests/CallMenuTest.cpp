// The call list's context menu: which of its 16 positions a row keeps.
#include <gtest/gtest.h>

#include <vector>

#include "CallMenu.h"

namespace {

using namespace callmenu;

constexpr int kSeparator5 = 5, kSeparator8 = 8, kSeparator12 = 12;

struct Case {
  const char* what;
  Facts facts;
  std::vector<int> kept;
};

Facts Row(int state) {
  Facts facts;
  facts.rowState = state;
  return facts;
}

TEST(CallMenu, EachRowKeepsItsProfileLessTheItemsTheCallsRuleOut) {
  std::vector<Case> cases;
  {
    Facts f = Row(1);
    f.onlyRow = true;
    cases.push_back({"a ringing call alone", f, {kAnswer, kReject, kSeparator5, kCopyToPhoneBook, kSendSms}});
  }
  {
    Facts f = Row(4);
    f.onlyRow = f.anyActive = true;
    cases.push_back({"an active call alone", f, {kHold, kHangUp, kSeparator5, kCopyToPhoneBook, kSendSms, kMute}});
  }
  {
    Facts f = Row(4);
    f.anyActive = f.anyHeld = true;
    cases.push_back({"the active one of an active and a held call", f,
                     {kHangUp, kSeparator5, kAddToConference, kSeparator8, kCopyToPhoneBook, kSendSms, kMute}});
  }
  {
    Facts f = Row(5);
    f.anyActive = f.anyHeld = true;
    cases.push_back({"the held one of an active and a held call", f,
                     {kActivate, kHangUp, kSeparator5, kAddToConference, kSeparator8, kCopyToPhoneBook, kSendSms}});
  }
  {
    Facts f = Row(5);
    f.anyActive = f.anyHeld = f.muted = true;
    cases.push_back({"a held call while the microphone is muted", f,
                     {kActivate, kHangUp, kSeparator5, kAddToConference, kSeparator8, kCopyToPhoneBook, kSendSms,
                      kMute}});
  }
  {
    Facts f = Row(4);
    f.inConference = f.allInConference = f.anyActive = true;
    f.conferenceSize = 3;
    cases.push_back({"an active member of a conference of every call", f,
                     {kHold, kHangUp, kSeparator5, kPrivate, kSeparator8, kCopyToPhoneBook, kSendSms, kMute}});
  }
  {
    Facts f = Row(5);
    f.inConference = f.allInConference = f.anyHeld = true;
    f.conferenceSize = 3;
    cases.push_back({"a member of a held conference of every call", f,
                     {kActivate, kHangUp, kSeparator5, kPrivate, kSeparator8, kCopyToPhoneBook, kSendSms}});
  }
  {
    Facts f = Row(4);
    f.inConference = f.anyActive = f.anyHeld = true;
    f.conferenceSize = 4;
    cases.push_back({"a conference of four with a held call outside", f,
                     {kHangUp, kSeparator5, kAddToConference, kSeparator8, kCopyToPhoneBook, kSendSms, kMute}});
  }
  {
    Facts f = Row(4);
    f.inConference = f.anyActive = f.anyHeld = true;
    f.conferenceSize = 5;
    cases.push_back({"a conference of five takes no more calls", f,
                     {kHangUp, kSeparator5, kCopyToPhoneBook, kSendSms, kMute}});
  }
  {
    Facts f = Row(0);
    f.onlyRow = f.anyOutgoing = true;
    cases.push_back({"an outgoing call alone", f,
                     {kHangUp, kSeparator5, kCopyToPhoneBook, kSendSms, kSeparator12, kStartRedial}});
  }
  {
    Facts f = Row(5);
    f.anyHeld = f.anyOutgoing = true;
    cases.push_back({"a held call while another is being dialled", f, {kCopyToPhoneBook, kSendSms}});
  }
  {
    Facts f = Row(2);
    f.anyActive = f.anyHeld = true;
    cases.push_back({"a waiting call beside an active and a held one", f,
                     {kReject, kSeparator5, kCopyToPhoneBook, kSendSms}});
  }
  {
    Facts f = Row(2);
    f.anyActive = true;
    cases.push_back({"a waiting call beside an active one", f,
                     {kAnswer, kReject, kSeparator5, kCopyToPhoneBook, kSendSms}});
  }
  {
    Facts f = Row(9);
    f.onlyRow = true;
    cases.push_back({"the auto-redial row", f, {kCopyToPhoneBook, kSendSms, kSeparator12, kRedialNow, kCancelRedial}});
  }
  cases.push_back({"the busy row", Row(3), {}});
  cases.push_back({"a number being typed", Row(10), {}});
  for (const Case& c : cases) EXPECT_EQ(Positions(c.facts), c.kept) << c.what;
}

TEST(CallMenu, NoSeparatorLeadsEndsOrFollowsAnother) {
  // Every combination of the facts: the tidied menu never starts or ends
  // with a separator nor holds two in a row.
  for (int state : {0, 1, 2, 4, 5, 9}) {
    for (int bits = 0; bits < 128; ++bits) {
      Facts f = Row(state);
      auto bit = [bits](int n) { return (bits & (1 << n)) != 0; };
      f.inConference = bit(0);
      f.allInConference = bit(1);
      f.onlyRow = bit(2);
      f.anyActive = bit(3);
      f.anyHeld = bit(4);
      f.anyOutgoing = bit(5);
      f.muted = bit(6);
      f.conferenceSize = f.inConference ? 2 : 0;
      const std::vector<int> kept = Positions(f);
      if (kept.empty()) continue;
      EXPECT_FALSE(IsSeparator(kept.front())) << state << "/" << bits;
      EXPECT_FALSE(IsSeparator(kept.back())) << state << "/" << bits;
      for (size_t i = 1; i < kept.size(); ++i) {
        EXPECT_LT(kept[i - 1], kept[i]);
        EXPECT_FALSE(IsSeparator(kept[i - 1]) && IsSeparator(kept[i])) << state << "/" << bits;
      }
    }
  }
}

}  // namespace
