// The barring page's combo box: its list drops as wide as its widest item,
// through the handheld's dropped width or, on a handheld without one, moved
// there by the combo itself, and in both kept on the page.
#include <string>

#include "KitFixture.h"
#include "WideDropCombo.h"
#include "afx/Gdi.h"

namespace {

using hdk::testing::HandheldDriver;

constexpr UINT kComboId = 1002;
// In the fixed-metrics test face of height 12 a character advances 6 pixels.
constexpr char16_t kWidest[] = u"Bar all intl. calls/roaming";

// The parent window stands for the barring page.
class WideDropCombo : public kittest::ParentWindowTest {
 protected:
  // The list the combo drops when tapped, on the screen; empty when none.
  static CRect Dropped(CWnd& combo) {
    CRect place;
    combo.GetWindowRect(&place);
    HandheldDriver::tap(place.left + 5, place.CenterPoint().y);
    HandheldDriver::pump();
    CRect list;
    if (HWND dropped = ::FindWindowW(u"ComboLBox", nullptr)) ::GetWindowRect(dropped, &list);
    return list;
  }
};

TEST_F(WideDropCombo, TheListDropsAsWideAsItsWidestItemWithinThePage) {
  const int wide = static_cast<int>(std::u16string(kWidest).size()) * 6 + 2 * ::GetSystemMetrics(45);
  struct Case {
    const char* handheld;
    bool recentBuild;
    int left;  // on the page; the combo is 80 pixels wide
  };
  // Near the page's left edge the list grows to the right; near its right
  // edge it moves left so as not to pass it.
  for (const Case c : {Case{"recent", true, 10}, Case{"older", false, 10}, Case{"recent", true, 150},
                       Case{"older", false, 150}}) {
    SCOPED_TRACE(std::string(c.handheld) + " handheld, combo at " + std::to_string(c.left));
    CWideDropCombo combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VISIBLE, CRect(c.left, 20, c.left + 80, 120), &parent_,
                             kComboId));
    combo.SetFont(&font_, FALSE);
    for (const char16_t* item : {u"Do not bar calls", u"Bar all calls", kWidest}) combo.AddString(item);
    combo.WidenDropDown(c.recentBuild);
    CRect place;
    combo.GetWindowRect(&place);

    const CRect list = Dropped(combo);
    EXPECT_EQ(list.Width(), wide);
    EXPECT_EQ(list.top, place.bottom);
    EXPECT_EQ(list.left, std::min(static_cast<int>(place.left), 240 - wide));
    // Dropped again, the list is as wide again.
    HandheldDriver::tap(place.left + 5, place.CenterPoint().y);
    HandheldDriver::pump();
    EXPECT_EQ(Dropped(combo), list);
    combo.DestroyWindow();
    HandheldDriver::pump();
  }
}

}  // namespace
