// A sample of the kit as a person sees it: a module window with its command
// bar, a title strip, a picture banner and a report list with a chosen row,
// compared with a reference picture (texts left out: the draw log checks
// them).
#include <algorithm>
#include <string>
#include <vector>

#include "CHeaderStrip.h"
#include "CModuleDialog.h"
#include "CPictureStatic.h"
#include "CReportListCtrl.h"
#include "KitFixture.h"
#include "afx/DataExchange.h"
#include "hdk/DrawLog.h"
#include "hdk/Shell.h"
#include "hdk/Text.h"
#include "kit.h"

namespace {

using hdk::testing::HandheldDriver;
using kittest::KitTest;

class SampleList : public CReportListCtrl {
 public:
  // The widths are set in the constructor because CreateColumns reads them later. Columns 2 and 3
  // get width 0 and are never inserted.
  SampleList() : CReportListCtrl(false) {
    m_columnWidths[0] = 90;
    m_columnWidths[1] = 100;
    m_columnWidths[2] = 0;
    m_columnWidths[3] = 0;
  }
  void CreateColumns() override {
    InsertColumn(0, u"Name", LVCFMT_LEFT, m_columnWidths[0]);
    InsertColumn(1, u"Number", LVCFMT_LEFT, m_columnWidths[1]);
  }
  void FillItems() override {
    const char16_t* rows[][2] = {{u"Ada", u"+44 20 7946"}, {u"Bela", u"+36 20 55"}, {u"Cyril", u"112"}};
    for (int i = 0; i < 3; ++i) {
      InsertItem(i, rows[i][0]);
      SetItemText(i, 1, rows[i][1]);
    }
  }
};

class SampleWindow : public CModuleDialog {
 public:
  SampleWindow() : CModuleDialog(IDD_SAMPLE, nullptr) {}
  CHeaderStrip header;
  CPictureStatic banner{IDP_BANNER};
  SampleList list;

  // The base call runs the data exchange that binds the members to their controls, so the list can
  // take columns and rows only after it. The banner's text position is set beforehand, as it needs
  // no window. Columns must exist before they are fitted and before FillItems sets text in column
  // 1.
  BOOL OnInitDialog() override {
    banner.SetTextPos(8, 14);
    BOOL result = CModuleDialog::OnInitDialog();
    list.CreateColumns();
    list.FitColumnsToWidth();
    list.FillItems();
    return result;
  }

 protected:
  void DoDataExchange(CDataExchange* exchange) override {
    DDX_Control(exchange, IDC_HEADER, header);
    DDX_Control(exchange, IDC_PICTURE, banner);
    DDX_Control(exchange, IDC_LIST, list);
  }
};

TEST_F(KitTest, TheKitSampleLooksAsItsReferencePicture) {
  hdk::shell::createTaskBar();
  SampleWindow window;
  ASSERT_TRUE(window.CreateWithOwner(IDD_SAMPLE));
  ASSERT_TRUE(window.CreateCommandBar(IDM_MODULE_BAR, 0));
  window.ShowWindow(SW_SHOW);
  window.SetForegroundWindow();
  window.list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  pump();
  // The pump above drains paints still pending from creation and selection. Clearing the log and
  // invalidating the window and its three controls one by one then makes the log describe one
  // complete redraw.
  hdk::DrawLog::clear();
  hdk::DrawLog::enable(true);
  for (CWnd* part : {static_cast<CWnd*>(&window), static_cast<CWnd*>(&window.header), static_cast<CWnd*>(&window.banner),
                     static_cast<CWnd*>(&window.list)}) {
    part->Invalidate(TRUE);
  }
  pump();
  hdk::DrawLog::enable(false);

  CRect frame;
  window.GetWindowRect(&frame);
  std::vector<RECT> textAreas;
  std::vector<std::u16string> texts;
  for (const auto& t : hdk::DrawLog::texts()) {
    texts.push_back(t.text);
    RECT area = t.bounds;
    // Title bar texts are used as logged; other bounds are relative to their window and are
    // shifted by the frame's corner. With a frame at (0, 26), a text at (8, 14) lands at (8, 40),
    // and the two-pixel margin starts its area at (6, 38).
    if (t.surface != "title bar") {
      // Surfaces of top-level windows: the dialog's and the menu bar's.
      area = RECT{area.left + frame.left, area.top + frame.top, area.right + frame.left, area.bottom + frame.top};
    }
    textAreas.push_back(RECT{area.left - 2, area.top - 2, area.right + 2, area.bottom + 2});
  }
  // The picture comparison leaves text areas out, so a missing text would go unnoticed there;
  // these lookups cover that.
  for (const char16_t* expected : {u"Inbox", u"Bela", u"Halcyon"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::u16string(expected)), texts.end()) << hdk::toUtf8(expected);
  }
  auto result = HandheldDriver::compareScreen(std::string(GOLDEN_DIR) + "/sample.png", textAreas);
  EXPECT_TRUE(result.matches) << result.message;
  window.DestroyWindow();
}

}  // namespace
