/*
 * Places static labels in a parent window, runs the layout helpers on them and compares the
 * resulting rectangles. The expected numbers follow from the test face, six pixels a character and
 * 12 high, so each label must have that font before a helper measures it. Helpers taking several
 * controls read them up to a closing nullptr. Rectangles are compared in the parent's client
 * coordinates, the same in which the labels are created.
 */
#include "CLayoutDC.h"
#include "KitFixture.h"
#include "LayoutHelpers.h"

namespace {

// Controls in a parent, all in the fixed-metrics test face, whose characters
// advance (h + 1) / 2 pixels: with height 12, six pixels a character.
class LayoutTest : public kittest::ParentWindowTest {
 protected:
  // Without a parent argument the label stands in the fixture's window. The font is set without a
  // redraw, as only measurements matter here.
  CStatic& Label(CStatic& label, LPCWSTR text, CRect rect, CWnd* parent = nullptr, DWORD style = 0) {
    EXPECT_TRUE(label.Create(text, WS_CHILD | WS_VISIBLE | style, rect, parent ? parent : &parent_));
    label.SetFont(&font_, FALSE);
    return label;
  }
  // GetWindowRect answers in screen coordinates, so the result is mapped into the control's actual
  // parent, which may be another than the fixture's.
  static CRect RectIn(CWnd& control) {
    CRect rect;
    control.GetWindowRect(&rect);
    control.GetParent()->ScreenToClient(&rect);
    return rect;
  }
};

TEST_F(LayoutTest, ArrangingLabelsSizesEachToItsTextAndChainsThem) {
  CStatic a, b, c;
  // 20, 30 and 40 pixels of text: 3.33 characters do not exist, so the texts
  // are 2, 5 and 6 characters; widths 12, 30, 36.
  Label(a, u"ab", CRect(5, 10, 100, 30));
  Label(b, u"abcde", CRect(0, 50, 10, 60));
  Label(c, u"abcdef", CRect(0, 70, 10, 80));
  // Each width is the text plus 16, with 10 between neighbours. The first keeps its left edge: 5 +
  // 28 ends at 33, the second runs from 43 to 89 and the third from 99 to 151, all taking the
  // first one's top and bottom.
  ArrangeLeftToRight(&a, &b, &c, nullptr);
  EXPECT_EQ(RectIn(a), CRect(5, 10, 5 + 12 + 16, 30));
  EXPECT_EQ(RectIn(b), CRect(33 + 10, 10, 43 + 30 + 16, 30));
  EXPECT_EQ(RectIn(c), CRect(89 + 10, 10, 99 + 36 + 16, 30));

  // Here the first keeps its right edge at 33. The second ends 10 left of 5, at -5, and may run
  // out of the parent to -51.
  ArrangeRightToLeft(&a, &b, nullptr);
  EXPECT_EQ(RectIn(a), CRect(33 - 28, 10, 33, 30));
  EXPECT_EQ(RectIn(b), CRect(5 - 10 - 46, 10, 5 - 10, 30));
}

TEST_F(LayoutTest, PlacingChainsEachControlOnThePrevious) {
  CStatic a, b, c;
  Label(a, u"a", CRect(10, 10, 50, 20));
  Label(b, u"b", CRect(0, 0, 30, 15));
  Label(c, u"c", CRect(0, 0, 20, 5));
  PlaceControls(kPlaceBelow, 4, &a, &b, &c, nullptr);
  EXPECT_EQ(RectIn(b), CRect(0, 24, 30, 39));
  EXPECT_EQ(RectIn(c), CRect(0, 43, 20, 48)) << "below the previous, not the first";
  // Only the horizontal position changes: 50 + 2 gives 52, and the top of 24 from the placing
  // before stays.
  PlaceControls(kPlaceRight, 2, &a, &b, nullptr);
  EXPECT_EQ(RectIn(b), CRect(52, 24, 82, 39));
}

TEST_F(LayoutTest, AControlOfAnotherParentIsSkippedAndIsNoReference) {
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, u"Other", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  CStatic a, stranger, b;
  Label(a, u"ab", CRect(5, 10, 100, 30));
  Label(stranger, u"abcdefgh", CRect(0, 0, 10, 10), &other);
  Label(b, u"ab", CRect(0, 50, 10, 60));
  ArrangeLeftToRight(&a, &stranger, &b, nullptr);
  EXPECT_EQ(RectIn(stranger), CRect(0, 0, 10, 10));
  // Measured from the right edge of the first label at 33, as if the stranger had not been listed.
  EXPECT_EQ(RectIn(b).left, 33 + 10);
  other.DestroyWindow();
}

TEST_F(LayoutTest, StackingFitsHeightsToWrappedTextsUnlessTheMaskKeepsThem) {
  CStatic a, b, c;
  // 10 characters of 6 pixels in 40 (+2) pixels: 7 a line, so two lines.
  Label(a, u"aaaaa bbbb", CRect(0, 0, 40, 5));
  Label(b, u"x", CRect(0, 0, 40, 33));
  Label(c, u"y", CRect(0, 0, 40, 5));
  // The gap is 3 and the mask 2 has only bit 1 set. The first ends at 25, the second starts at 28
  // and keeps its 33, ending at 61, so the third starts at 64.
  StackControlsMasked(3, 2u, &a, &b, &c, nullptr);
  EXPECT_EQ(RectIn(a), CRect(0, 0, 40, 2 * 12 + 1));
  EXPECT_EQ(RectIn(b), CRect(0, 28, 40, 28 + 33)) << "bit 1 keeps the second height";
  EXPECT_EQ(RectIn(c), CRect(0, 64, 40, 64 + 12 + 1));
}

TEST_F(LayoutTest, HeightsCutToWholeLinesButNeverBelowOne) {
  CStatic a, limit;
  // Line = height 12 + external leading 12 / 6.
  Label(a, u"a", CRect(0, 100, 40, 110));
  Label(limit, u"l", CRect(0, 150, 40, 160));
  // From 100 to the limit's top at 150 there are 50 pixels, room for three whole lines of 14.
  FitHeightToLines(&a, &limit);
  EXPECT_EQ(RectIn(a), CRect(0, 100, 40, 100 + 3 * 14));
  // Now only 5 pixels remain, less than a line, and the height stops at one line.
  limit.MoveWindow(0, 105, 40, 5);
  FitHeightToLines(&a, &limit);
  EXPECT_EQ(RectIn(a), CRect(0, 100, 40, 114));
  // Without a limit the parent's bottom at 268 counts: 168 pixels are exactly twelve lines.
  FitHeightToLines(&a, nullptr);
  EXPECT_EQ(RectIn(a).bottom, 100 + (268 - 100) / 14 * 14);
}

TEST_F(LayoutTest, EdgesBaselinesAndFontHeights) {
  CStatic a, b;
  Label(a, u"a", CRect(10, 10, 50, 40));
  Label(b, u"b", CRect(20, 60, 70, 70));
  // With true the right edges move to 240 - 30 and the left ones stay; with false, below, the left
  // edge is set to the margin itself.
  AlignControlEdges(30, true, &a, &b, nullptr);
  EXPECT_EQ(RectIn(a), CRect(10, 10, 210, 40));
  EXPECT_EQ(RectIn(b), CRect(20, 60, 210, 70));
  AlignControlEdges(4, false, &a, nullptr);
  EXPECT_EQ(RectIn(a).left, 4);

  FitControlHeightsToFont(&a, nullptr);
  EXPECT_EQ(RectIn(a).Height(), 12);

  CFont big;
  LOGFONTW description{};
  font_.GetLogFont(&description);
  description.lfHeight = 24;  // ascent 18 against 9
  big.CreateFontIndirect(&description);
  b.SetFont(&big, FALSE);
  // The first control moves and the second is the reference: its baseline is at 60 + 18, and the
  // first stands 9 above that.
  AlignTextBaseline(&a, &b);
  EXPECT_EQ(RectIn(a).top, 60 + 18 - 9);
}

}  // namespace
