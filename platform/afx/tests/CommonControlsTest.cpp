// Objects of the common controls.
#include <string>
#include <vector>

#include "AfxFixture.h"
#include "afx/CommonControls.h"
#include "afxtest.h"

namespace {

using afxtest::AfxTest;

constexpr UINT kListId = 50;

// A list that hears of its own check-box changes.
class CCheckList : public CListCtrl {
 public:
  std::vector<int> checkChanges;

 protected:
  void OnItemChanged(NMHDR* header, LRESULT*) {
    auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    if ((change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK)) {
      checkChanges.push_back(change->iItem);
    }
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCheckList, CListCtrl)
  ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
END_MESSAGE_MAP()

class CommonControlsTest : public AfxTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.CreateEx(0, nullptr, u"Window", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr));
  }
  CWnd window_;
};

int CALLBACK_byData(LPARAM a, LPARAM b, LPARAM descending) {
  int order = static_cast<int>(a - b);
  return descending ? -order : order;
}

TEST_F(CommonControlsTest, ReportListItemsSortAndReportCheckChanges) {
  CCheckList list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 240, 200), &window_, kListId));
  list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  EXPECT_EQ(list.InsertColumn(0, u"Name", LVCFMT_LEFT, 120), 0);
  EXPECT_EQ(list.InsertColumn(1, u"Number", LVCFMT_LEFT, 100), 1);
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
  const struct {
    const char16_t* name;
    const char16_t* number;
    int data;
  } rows[] = {{u"Carl", u"3", 30}, {u"Anna", u"1", 10}, {u"Bert", u"2", 20}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.InsertItem(i, rows[i].name), i);
    EXPECT_TRUE(list.SetItemText(i, 1, rows[i].number));
    EXPECT_TRUE(list.SetItemData(i, static_cast<DWORD_PTR>(rows[i].data)));
  }
  EXPECT_TRUE(list.SortItems(CALLBACK_byData, 0));
  std::vector<std::u16string> names;
  for (int i = 0; i < list.GetItemCount(); ++i) names.push_back(list.GetItemText(i, 0).str());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Anna", u"Bert", u"Carl"}));
  EXPECT_EQ(list.GetItemText(2, 1), u"3");
  EXPECT_EQ(list.GetItemData(0), 10u);

  list.SetCheck(1, TRUE);
  EXPECT_TRUE(list.GetCheck(1));
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_EQ(list.checkChanges, (std::vector<int>{1}));

  list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(list.GetItemText(7, 0), u"") << "an item the list does not have";
  EXPECT_EQ(list.GetItemData(7), 0u);
  EXPECT_FALSE(list.DeleteItem(7));
}

// A list whose rows it measures and draws itself.
class COwnerDrawnList : public CListCtrl {
 public:
  std::vector<UINT> drawn;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override { item->itemHeight = 30; }
  void DrawItem(LPDRAWITEMSTRUCT item) override { drawn.push_back(item->itemID); }
};

TEST_F(CommonControlsTest, OwnerDrawingIsReflectedToTheControlsObject) {
  COwnerDrawnList list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 240, 200), &window_, kListId));
  MEASUREITEMSTRUCT measure{ODT_LISTVIEW, kListId, 0, 0, 0, 0};
  EXPECT_EQ(window_.SendMessage(WM_MEASUREITEM, kListId, reinterpret_cast<LPARAM>(&measure)), TRUE);
  EXPECT_EQ(measure.itemHeight, 30u);
  DRAWITEMSTRUCT draw{ODT_LISTVIEW, kListId, 4, ODA_DRAWENTIRE, 0, list.m_hWnd, nullptr, {0, 0, 240, 30}, 0};
  EXPECT_EQ(window_.SendMessage(WM_DRAWITEM, kListId, reinterpret_cast<LPARAM>(&draw)), TRUE);
  EXPECT_EQ(list.drawn, (std::vector<UINT>{4}));
  // A control without an object is the parent's to draw (here: nobody's).
  HWND plain = CreateWindowExW(0, u"Button", u"", WS_CHILD | BS_OWNERDRAW, 0, 0, 5, 5, window_.m_hWnd,
                               reinterpret_cast<HMENU>(77), nullptr, nullptr);
  draw.hwndItem = plain;
  draw.CtlType = ODT_BUTTON;
  EXPECT_EQ(window_.SendMessage(WM_DRAWITEM, 77, reinterpret_cast<LPARAM>(&draw)), 0);
  EXPECT_EQ(list.drawn.size(), 1u);
}

// A dialog's owner-drawn button taken over by its caption: it takes its
// normal picture's size and shows the picture of each state it has, the
// normal one for the others.
TEST_F(CommonControlsTest, ABitmapButtonLoadsItsPicturesByCaptionAndDrawsTheStatesPicture) {
  auto button = [&](const char16_t* caption, DWORD kind, int id) {
    return CreateWindowExW(0, u"Button", caption, WS_CHILD | WS_VISIBLE | kind, 10, 10, 60, 30, window_.m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  };
  button(u"PIC", BS_OWNERDRAW, 80);
  CBitmapButton picture;
  ASSERT_TRUE(picture.AutoLoad(80, &window_));
  CRect place;
  picture.GetWindowRect(&place);
  EXPECT_EQ(place.Width(), 12);
  EXPECT_EQ(place.Height(), 8);

  CDC screen;
  ASSERT_TRUE(screen.Attach(::GetDC(nullptr)));
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
  CBitmap canvas;
  ASSERT_TRUE(canvas.CreateCompatibleBitmap(&screen, 12, 8));
  CBitmap* old = memory.SelectObject(&canvas);
  const struct {
    UINT state;
    COLORREF shown;
  } cases[] = {{0, RGB(255, 0, 0)},
               {ODS_SELECTED, RGB(0, 255, 0)},
               {ODS_SELECTED | ODS_FOCUS, RGB(0, 255, 0)},
               {ODS_FOCUS, RGB(255, 0, 0)},
               {ODS_DISABLED, RGB(0, 0, 255)}};
  for (const auto& c : cases) {
    memory.FillSolidRect(0, 0, 12, 8, RGB(255, 255, 255));
    DRAWITEMSTRUCT draw{ODT_BUTTON, 80, 0, ODA_DRAWENTIRE, c.state, picture.m_hWnd, memory.m_hDC, {0, 0, 12, 8}, 0};
    EXPECT_EQ(window_.SendMessage(WM_DRAWITEM, 80, reinterpret_cast<LPARAM>(&draw)), TRUE);
    EXPECT_EQ(::GetPixel(memory.m_hDC, 0, 0), c.shown) << "state " << c.state;
    EXPECT_EQ(::GetPixel(memory.m_hDC, 11, 7), c.shown) << "state " << c.state;
  }
  memory.SelectObject(old);
  ::ReleaseDC(nullptr, screen.Detach());

  // A caption without pictures, and a plain push button, are not taken.
  button(u"NONE", BS_OWNERDRAW, 81);
  CBitmapButton missing;
  EXPECT_FALSE(missing.AutoLoad(81, &window_));
  button(u"PIC", BS_PUSHBUTTON, 82);
  CBitmapButton plain;
  EXPECT_FALSE(plain.AutoLoad(82, &window_));
}

TEST_F(CommonControlsTest, SliderSpinAndProgressKeepTheirValues) {
  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_VISIBLE, CRect(0, 0, 200, 20), &window_, 60));
  slider.SetRange(0, 100);
  slider.SetPos(140);
  EXPECT_EQ(slider.GetPos(), 100) << "kept in its range";
  int low = -1, high = -1;
  slider.GetRange(low, high);
  EXPECT_EQ(high, 100);

  CEdit buddy;
  ASSERT_TRUE(buddy.Create(WS_VISIBLE, CRect(0, 30, 60, 50), &window_, 61));
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT, CRect(60, 30, 76, 50), &window_, 62));
  EXPECT_EQ(spin.SetBuddy(&buddy), nullptr);
  EXPECT_EQ(spin.GetBuddy()->m_hWnd, buddy.m_hWnd);
  spin.SetRange(1, 99);
  spin.SetPos(42);
  EXPECT_EQ(spin.GetPos(), 42);
  CString text;
  buddy.GetWindowText(text);
  EXPECT_EQ(text, u"42");

  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(0, 60, 200, 70), &window_, 63));
  progress.SetRange32(0, 10);
  progress.SetStep(3);
  progress.StepIt();
  EXPECT_EQ(progress.GetPos(), 3);
  AfxDeleteTempMap();
}

TEST_F(CommonControlsTest, DatePickerExchangesMoments) {
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_VISIBLE | DTS_RIGHTALIGN, CRect(0, 0, 110, 20), &window_, 64));
  EXPECT_TRUE(picker.SetFormat(u"yyyy-MM-dd"));
  EXPECT_TRUE(picker.SetTime(COleDateTime(2003, 6, 17, 0, 0, 0)));
  CTime time;
  EXPECT_EQ(picker.GetTime(time), static_cast<DWORD>(GDT_VALID));
  EXPECT_EQ(time.GetDay(), 17);
  COleDateTime date;
  EXPECT_TRUE(picker.GetTime(date));
  EXPECT_EQ(date.GetMonth(), 6);

  COleDateTime exchanged(2004, 2, 29, 0, 0, 0);
  CDataExchange toControls(&window_, FALSE);
  DDX_DateTimeCtrl(&toControls, 64, exchanged);
  exchanged = COleDateTime();
  CDataExchange fromControls(&window_, TRUE);
  DDX_DateTimeCtrl(&fromControls, 64, exchanged);
  EXPECT_EQ(exchanged.GetYear(), 2004);
  EXPECT_EQ(exchanged.GetDay(), 29);
  AfxDeleteTempMap();
}

}  // namespace
