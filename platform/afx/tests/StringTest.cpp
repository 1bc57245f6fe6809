// Text, collections and geometry of the class library.
#include <gtest/gtest.h>

#include "TempDevice.h"
#include "afx/afxwin.h"
#include "afxtest.h"

namespace {

TEST(CStringTest, PartsAndSearchesClampOutOfRangePositions) {
  CString s(u"Call waiting");
  struct Case {
    CString got;
    const char16_t* expected;
  };
  const Case cases[] = {
      {s.Left(4), u"Call"},          {s.Left(-1), u""},          {s.Left(99), u"Call waiting"},
      {s.Right(7), u"waiting"},      {s.Right(99), u"Call waiting"}, {s.Mid(5), u"waiting"},
      {s.Mid(5, 3), u"wai"},         {s.Mid(-3, 2), u"Ca"},      {s.Mid(40), u""},
      {s.Mid(5, -1), u""},           {s.SpanIncluding(u"Cal"), u"Call"}, {s.SpanExcluding(u" "), u"Call"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);

  EXPECT_EQ(s.Find(u'a'), 1);
  EXPECT_EQ(s.Find(u'a', 2), 6);
  EXPECT_EQ(s.Find(u'a', 40), -1);
  EXPECT_EQ(s.Find(u"wait"), 5);
  EXPECT_EQ(s.Find(u"x"), -1);
  EXPECT_EQ(s.ReverseFind(u'i'), 9);
  EXPECT_EQ(s.FindOneOf(u"gw"), 5);
  EXPECT_EQ(s.GetAt(99), u'\0');
}

TEST(CStringTest, EditingOperations) {
  CString s(u"  +49 170 \t");
  s.Trim();
  EXPECT_EQ(s, u"+49 170");
  EXPECT_EQ(s.Remove(u' '), 1);
  EXPECT_EQ(s, u"+49170");
  s.TrimLeft(u'+');
  EXPECT_EQ(s.Insert(2, u"-"), 6);
  EXPECT_EQ(s, u"49-170");
  EXPECT_EQ(s.Replace(u"-", u"--"), 1);
  EXPECT_EQ(s, u"49--170");
  EXPECT_EQ(s.Replace(u"--", u""), 1);
  EXPECT_EQ(s.Delete(0, 2), 3);
  EXPECT_EQ(s, u"170");
  CString mixed(u"Abc\u00e9");
  mixed.MakeUpper();
  EXPECT_EQ(mixed, u"ABC\u00c9");
  EXPECT_EQ(mixed.CompareNoCase(u"abc\u00e9"), 0);
  EXPECT_LT(CString(u"a").Compare(u"b"), 0);

  LPWSTR buffer = s.GetBuffer(10);
  buffer[0] = u'9';
  buffer[1] = u'\0';
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"9");
}

TEST(CStringTest, FormatsLongTextsAndLoadsFromTheResourceModule) {
  hdk::testing::TempDevice device;
  CString s;
  s.Format(u"%s:%02d:%x", u"line", 7, 255);
  EXPECT_EQ(s, u"line:07:ff");
  CString longText(u'x', 1000);
  s.Format(u"[%s]", static_cast<LPCWSTR>(longText));
  EXPECT_EQ(s.GetLength(), 1002);

  EXPECT_TRUE(s.LoadString(IDS_WHO));
  EXPECT_EQ(s, u"program");
  s.Format(IDS_FORMAT, u"Inbox", 3);
  EXPECT_EQ(s, u"Inbox has 3");
  EXPECT_FALSE(s.LoadString(9999));
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CollectionsTest, ArrayGrowsInsertsAndIgnoresRemovalsOutOfRange) {
  CArray<int, int> a;
  a.SetAtGrow(3, 9);
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a[0], 0);
  a.InsertAt(1, 5, 2);
  a.RemoveAt(10);
  a.RemoveAt(5, 9);
  ASSERT_EQ(a.GetSize(), 5);
  const int expected[] = {0, 5, 5, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], expected[i]) << i;
  EXPECT_THROW(a.GetAt(5), std::out_of_range);
}

TEST(CollectionsTest, ListPositionsWalkBothWaysAndSurviveRemovals) {
  CList<CString, const CString&> list;
  POSITION b = list.AddTail(u"b");
  list.AddHead(u"a");
  POSITION d = list.AddTail(u"d");
  list.InsertBefore(d, u"c");
  list.InsertAfter(d, u"e");
  list.RemoveAt(b);
  CString forward;
  for (POSITION p = list.GetHeadPosition(); p;) forward += list.GetNext(p);
  EXPECT_EQ(forward, u"acde");
  CString backward;
  for (POSITION p = list.GetTailPosition(); p;) backward += list.GetPrev(p);
  EXPECT_EQ(backward, u"edca");
  EXPECT_EQ(list.Find(u"d"), d);
  EXPECT_EQ(list.FindIndex(2), d);
  EXPECT_EQ(list.FindIndex(4), nullptr);
  EXPECT_EQ(list.RemoveHead(), u"a");
  EXPECT_EQ(list.RemoveTail(), u"e");
  EXPECT_EQ(list.GetCount(), 2);

  CMap<int, int, CString, const CString&> map;
  map[3] = u"three";
  CString found;
  EXPECT_TRUE(map.Lookup(3, found));
  EXPECT_EQ(found, u"three");
  EXPECT_FALSE(map.Lookup(4, found));
  EXPECT_TRUE(map.RemoveKey(3));
  EXPECT_FALSE(map.RemoveKey(3));
}

TEST(GeometryTest, RectangleArithmetic) {
  CRect r(10, 20, 50, 60);
  EXPECT_EQ(r.Width(), 40);
  EXPECT_EQ(r.CenterPoint(), CPoint(30, 40));
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(50, 20))) << "right edge is outside";
  CRect meet;
  EXPECT_TRUE(meet.IntersectRect(r, CRect(40, 50, 90, 90)));
  EXPECT_EQ(meet, CRect(40, 50, 50, 60));
  EXPECT_FALSE(meet.IntersectRect(r, CRect(60, 0, 70, 10)));
  EXPECT_TRUE(meet.IsRectNull());
  CRect all;
  all.UnionRect(r, CRect());
  EXPECT_EQ(all, r) << "an empty rectangle adds nothing";
  r.DeflateRect(1, 2, 3, 4);
  EXPECT_EQ(r, CRect(11, 22, 47, 56));
  EXPECT_EQ(CPoint(static_cast<DWORD>(0xFFFE0005u)), CPoint(5, -2));
}

}  // namespace
