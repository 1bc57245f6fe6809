/*
 * Checks ticker scrolling at two levels. The scroll strategies are stepped by hand: Start and Step
 * return the milliseconds until the next step, 0 when nothing moves and -1 when a cycle ends,
 * while NextLine walks the lines of one drawing pass. The ticker itself is then driven by
 * advancing the fixture's clock, and it fetches its lines from a registered source at the start of
 * each cycle.
 */
#include <vector>

#include "CTicker.h"
#include "KitFixture.h"

namespace {

using kittest::KitTest;

// Each strategy stepped by hand: intervals and where lines are drawn.
TEST(TickerScroll, ASingleLineThatFitsStandsStillAtTheLeftOrCentred) {
  RECT rect{10, 0, 110, 20};
  CHorzTickerScroll left(false), centred(true);
  EXPECT_EQ(left.Start(1, rect, 41), 0);
  EXPECT_EQ(left.GetX(41), 10);
  EXPECT_EQ(centred.Start(1, rect, 41), 0);
  EXPECT_EQ(centred.GetX(41), 10 + 59 / 2);
  CVertTickerScroll vertical(true);
  EXPECT_EQ(vertical.Start(1, rect, 41), 0);
  EXPECT_EQ(vertical.GetCurrentLine(), 0);
  EXPECT_EQ(vertical.GetY(), 0);
  EXPECT_EQ(vertical.GetX(41), 10 + 59 / 2);
}

TEST(TickerScroll, HorizontalTrainEntersAtTheRightMovesTwoPixelsAndEndsWhenAllLeft) {
  RECT rect{0, 0, 100, 20};
  CHorzTickerScroll train(false);
  ASSERT_EQ(train.Start(2, rect, 150), 50) << "wider than the rectangle: it scrolls";
  // The first position is two pixels inside the right edge: 100 - 2 = 98.
  EXPECT_EQ(train.GetX(150), 98);
  // Drawing pass: line 0 at 98, then line 1 after it.
  EXPECT_TRUE(train.NextLine(150));
  EXPECT_EQ(train.GetCurrentLine(), 1);
  EXPECT_EQ(train.GetX(30), 98 + 160);
  EXPECT_FALSE(train.NextLine(30));
  EXPECT_EQ(train.GetCurrentLine(), 0);

  int steps = 0, interval = 0;
  // The cap of 1000 steps keeps a train that never ends from hanging the test. NextLine is given
  // the width of the current line, 150 or 30.
  while ((interval = train.Step()) == 50 && steps < 1000) {
    ++steps;
    train.NextLine(train.GetCurrentLine() == 0 ? 150 : 30);
  }
  EXPECT_EQ(interval, -1);
  // Line 0 leaves once x + 160 < 0, line 1 once x + 40 < 0 after that.
  EXPECT_GT(steps, (98 + 160 + 40) / 2 - 2);
  EXPECT_LT(steps, (98 + 160 + 40) / 2 + 3);
}

TEST(TickerScroll, VerticalLinesRiseEvery45msThenPauseAndLaterCyclesBeginWithAPause) {
  RECT rect{0, 100, 80, 110};
  CVertTickerScroll lines(false);
  ASSERT_EQ(lines.Start(3, rect, 0), 45) << "the first cycle rises at once";
  EXPECT_EQ(lines.GetCurrentLine(), -1) << "nothing in place yet";
  std::vector<int> intervals;
  for (int i = 0; i < 10; ++i) intervals.push_back(lines.Step());
  // The rectangle is 10 high and a line rises one pixel a step, so the tenth step puts it in place
  // and returns the pause.
  EXPECT_EQ(intervals, (std::vector<int>{45, 45, 45, 45, 45, 45, 45, 45, 45, 2000}));
  EXPECT_EQ(lines.GetCurrentLine(), 0);
  EXPECT_FALSE(lines.NextLine(10)) << "during the pause only the line in place";
  lines.Step();  // line 1 starts rising
  EXPECT_TRUE(lines.NextLine(10));
  EXPECT_EQ(lines.GetCurrentLine(), 1);
  // One pixel has risen, so the line's top is at 110 - 1 = 109. The line in place is clipped at
  // that same edge, which keeps the two from overlapping.
  EXPECT_EQ(lines.GetY(), 109);
  EXPECT_EQ(lines.GetClipRect().bottom, 110);
  EXPECT_FALSE(lines.NextLine(10));
  EXPECT_EQ(lines.GetClipRect().bottom, 109) << "the line in place is cut from below";
  int last = 0;
  for (int i = 0; i < 30 && last != -1; ++i) last = lines.Step();
  EXPECT_EQ(last, -1);
  EXPECT_EQ(lines.Start(3, rect, 0), 2000) << "a later cycle begins with an empty pause";
}

TEST(TickerLine, MessagesBecomeOneTrimmedLine) {
  CString line;
  FormatCbTickerLine(50, 0, u"Rain\r\nahead ", line);
  std::u16string text = line.str();
  ASSERT_EQ(text.substr(0, 4), u"50 (");
  // The carriage return and the line feed each become a space, hence two spaces, and the trailing
  // blank is dropped. The 13 characters compared start at the closing parenthesis.
  EXPECT_EQ(text.substr(text.size() - 13), u") Rain  ahead");
  FormatCbTickerLine(50, 0, nullptr, line);
  EXPECT_EQ(line, CString(u""));
}

// Counts how often the ticker asks for lines, which tells the tests when a new cycle began. The
// line count is set before the lines themselves.
class Lines : public CTickerLineSource {
 public:
  std::vector<const char16_t*> texts;
  int fills = 0;
  void FillTicker(CTicker* ticker) override {
    ++fills;
    ticker->SetLineCount(static_cast<int>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) ticker->SetLine(static_cast<int>(i), texts[i], i == 0);
  }
};

class TickerTest : public KitTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner_.CreateEx(0, nullptr, u"Owner", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr));
    SetTickerLineSource(&lines_);
  }
  void TearDown() override {
    // The source is registered by pointer to a fixture member, so it is withdrawn before the
    // fixture goes.
    SetTickerLineSource(nullptr);
    owner_.DestroyWindow();
    KitTest::TearDown();
  }
  CWnd owner_;
  Lines lines_;
  CFont font_;
};

TEST_F(TickerTest, TheClockMovesTheTickerAndEachCycleAsksTheSourceAgain) {
  lines_.texts = {u"10 (12:00) First message that is long", u"11 (12:01) Second"};
  font_.CreatePointFont(90, u"Tahoma");
  CTicker ticker(CTicker::kVertical, false, &owner_, CRect(0, 0, 240, 10), RGB(0, 0, 0), &font_);
  EXPECT_FALSE(ticker.IsRunning());
  ticker.Restart();
  EXPECT_EQ(lines_.fills, 1);
  EXPECT_TRUE(ticker.IsRunning());
  EXPECT_EQ(ticker.GetCurrentInterval(), 45);
  // One step per interval, as the timer fires.
  auto run = [&](int ms) {
    for (int elapsed = 0; elapsed < ms;) {
      int interval = ticker.GetCurrentInterval();
      if (!ticker.IsRunning() || interval <= 0) break;
      advance(static_cast<uint64_t>(interval));
      elapsed += interval;
    }
  };
  run(45 * 10);
  EXPECT_EQ(ticker.GetCurrentInterval(), 2000) << "line 0 in place";
  // The step that ends a pause is the next line's first pixel.
  run(2000 + 45 * 9 + 2000 + 45 * 9);
  EXPECT_EQ(lines_.fills, 2) << "the cycle ended and started again";
  EXPECT_EQ(ticker.GetCurrentInterval(), 2000) << "later cycles begin with a pause";

  lines_.texts.clear();
  run(3 * (2000 + 45 * 9));
  EXPECT_FALSE(ticker.IsRunning()) << "no lines: no timer";
}

// A ticker that goes while another's timer may still fire leaves no pointer
// to itself behind.
TEST_F(TickerTest, ADestroyedCurrentTickerIsNotReachedByALaterTimer) {
  lines_.texts = {u"one", u"two"};
  auto older = std::make_unique<CTicker>(CTicker::kVertical, false, &owner_, CRect(0, 0, 240, 10), 0, nullptr);
  auto newer = std::make_unique<CTicker>(CTicker::kVertical, false, &owner_, CRect(0, 0, 240, 10), 0, nullptr);
  older->Restart();
  newer.reset();
  for (int i = 0; i < 30; ++i) advance(45);  // the sanitizer catches a call on the freed ticker
  EXPECT_TRUE(older->IsRunning());
}

}  // namespace
