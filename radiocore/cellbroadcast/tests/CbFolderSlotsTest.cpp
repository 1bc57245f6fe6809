/*
 * Feeds pages to a `CbFolderSlots` and checks the outcome of the call and what can then be read
 * back by channel. Pages carry a message id, a channel, the number the language comes from, the
 * page and page total, the text and a time. The fixture makes the folder available first, because
 * an unavailable one reports no content.
 */
#include "CbFolderSlots.h"

#include <gtest/gtest.h>

namespace {

using Outcome = CbFolderSlots::PageOutcome;
using Utilities::Range;

class CbFolderSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override { folder.setAvailable(true); }
  CbFolderSlots folder;
};

// The second page comes first, at time 100, and the message is complete at 200. Its creation time
// is that of the first arrival, and the text follows the page numbers, not the order of arrival.
TEST_F(CbFolderSlotsTest, PagesArrivingOutOfOrderCompleteTheMessage) {
  EXPECT_EQ(folder.addPage(0x3C01, 50, 1, 2, 2, u" world", 100), Outcome::kStored);
  EXPECT_EQ(folder.size(), 0);
  EXPECT_FALSE(folder.get(50).has_value());

  EXPECT_EQ(folder.addPage(0x3C01, 50, 1, 1, 2, u"Hello", 200), Outcome::kCompleted);
  EXPECT_EQ(folder.size(), 1);
  auto message = folder.get(50);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->messageText(), u"Hello world");
  EXPECT_EQ(message->count(), 1);
  EXPECT_EQ(message->language(), 1);
  EXPECT_EQ(message->uniqueId(), 0x3C01);
  EXPECT_EQ(message->created(), 100);
}

// The message has three parts. Part 9 lies outside 1 to 3 and is dropped, so parts 1 and 3 stay
// missing and the text names them in place.
TEST(CbMessage, MissingPagesShowThePlaceholder) {
  GSM::CbMessage message(7, 3, 0, 1);
  message.setPart(2, u"middle");
  message.setPart(9, u"ignored");
  EXPECT_FALSE(message.complete());
  EXPECT_EQ(message.messageText(), u"[Part 1 of 3]middle[Part 3 of 3]");
}

// The id keeps the two half-built messages apart, so completing 0x1001 leaves the first page of
// 0x1002 waiting. A channel holds one finished message: B takes the place of A and the size stays
// 1.
TEST_F(CbFolderSlotsTest, InterleavedMessagesOnOneChannelAreAssembledApart) {
  EXPECT_EQ(folder.addPage(0x1001, 50, 1, 1, 2, u"A1", 1), Outcome::kStored);
  EXPECT_EQ(folder.addPage(0x1002, 50, 1, 1, 2, u"B1", 2), Outcome::kStored);
  EXPECT_EQ(folder.addPage(0x1001, 50, 1, 2, 2, u"A2", 3), Outcome::kCompleted);
  EXPECT_EQ(folder.get(50)->messageText(), u"A1A2");
  EXPECT_EQ(folder.addPage(0x1002, 50, 1, 2, 2, u"B2", 4), Outcome::kCompleted);
  EXPECT_EQ(folder.get(50)->messageText(), u"B1B2");
  EXPECT_EQ(folder.size(), 1);
}

// A repeat raises the count and moves the update time to 20 but keeps the creation time at 10. The
// last page changes both id and text, and the count starts again at 1.
TEST_F(CbFolderSlotsTest, SameTextCountsAgainAndAnotherTextReplacesIt) {
  folder.addPage(1, 50, 1, 1, 1, u"Storm", 10);
  folder.addPage(1, 50, 1, 1, 1, u"Storm", 20);
  auto twice = folder.get(50);
  EXPECT_EQ(twice->count(), 2);
  EXPECT_EQ(twice->created(), 10);
  EXPECT_EQ(twice->updated(), 20);

  folder.addPage(2, 50, 1, 1, 1, u"Calm", 30);
  auto replaced = folder.get(50);
  EXPECT_EQ(replaced->messageText(), u"Calm");
  EXPECT_EQ(replaced->count(), 1);
  EXPECT_EQ(replaced->uniqueId(), 2);
}

// Zero of zero stands for a message without page numbering and completes at once. Zero of two is
// refused, as the next test shows.
TEST_F(CbFolderSlotsTest, PageZeroOfZeroIsASinglePage) {
  EXPECT_EQ(folder.addPage(1, 60, 1, 0, 0, u"Only", 1), Outcome::kCompleted);
  EXPECT_EQ(folder.get(60)->messageText(), u"Only");
}

// The bad pages carry id 2 while the stored message has id 1, and four of them aim at its channel,
// so one wrongly accepted could disturb "Kept". The text for a refusal must contain the word
// "refused".
TEST_F(CbFolderSlotsTest, MalformedPagesAreRefusedAndKeepWhatIsStored) {
  folder.addPage(1, 50, 1, 1, 1, u"Kept", 1);
  struct Case {
    int channel, page, pages;
    const char16_t* text;
    Outcome expected;
  } cases[] = {
      {1000, 1, 1, u"x", Outcome::kBadChannel}, {-1, 1, 1, u"x", Outcome::kBadChannel},
      {50, 3, 2, u"x", Outcome::kBadPage},      {50, 1, 16, u"x", Outcome::kBadPage},
      {50, 0, 2, u"x", Outcome::kBadPage},      {50, 1, 1, u"", Outcome::kNoText},
  };
  for (const auto& c : cases) {
    Outcome outcome = folder.addPage(2, c.channel, 1, c.page, c.pages, c.text, 2);
    EXPECT_EQ(outcome, c.expected) << c.channel << " " << c.page << "/" << c.pages;
    EXPECT_NE(std::string(CbFolderSlots::describe(outcome)).find("refused"), std::string::npos);
  }
  EXPECT_EQ(folder.size(), 1);
  EXPECT_EQ(folder.get(50)->messageText(), u"Kept");
}

// 0x11 is 17, past the last language number, so the message counts as having no language.
TEST_F(CbFolderSlotsTest, LanguageAboveFifteenMeansNone) {
  folder.addPage(1, 70, 0x11, 1, 1, u"x", 1);
  EXPECT_EQ(folder.get(70)->language(), 15);
}

TEST_F(CbFolderSlotsTest, NothingIsReportedWhileUnavailableButContentSurvives) {
  folder.addPage(1, 50, 1, 1, 1, u"Kept", 1);
  folder.setAvailable(false);
  EXPECT_EQ(folder.size(), 0);
  EXPECT_FALSE(folder.get(50).has_value());
  folder.setAvailable(true);
  EXPECT_EQ(folder.get(50)->messageText(), u"Kept");
}

// The range ends are exclusive: channels 51 to 53 and language 1 are accepted. Channel 50 falls
// outside, 51 has language 2, and 52 stays although 15 is not listed, since a message without a
// language passes the language check.
TEST_F(CbFolderSlotsTest, SubscriptionDropsChannelsAndLanguagesNoLongerAccepted) {
  folder.addPage(1, 50, 1, 1, 1, u"fifty", 1);
  folder.addPage(1, 51, 2, 1, 1, u"wrong language", 1);
  folder.addPage(1, 52, 15, 1, 1, u"no language", 1);
  folder.addPage(1, 53, 1, 1, 1, u"fifty-three", 1);
  folder.applySubscription({Range(51, 54)}, {Range(1, 2)});
  EXPECT_FALSE(folder.get(50).has_value());
  EXPECT_FALSE(folder.get(51).has_value());
  EXPECT_TRUE(folder.get(52).has_value());
  EXPECT_TRUE(folder.get(53).has_value());

  // With no channel accepted, even the message without a language goes.
  folder.applySubscription({}, {});
  EXPECT_EQ(folder.size(), 0);
}

}  // namespace
