/*
 * Checks the fonts that the label classes give their controls and the sizes that picture controls
 * take from their images. A child dialog binds its members to template controls during data
 * exchange, and its labels receive their fonts as they are subclassed. Fonts are shared within a
 * label class and live as long as one object of it does, so the first test depends on the exact
 * order in which labels are made and destroyed.
 */
#include "CFontLabels.h"
#include "CHeaderStrip.h"
#include "CPictureStatic.h"
#include "KitFixture.h"
#include "kit.h"

namespace {

using kittest::KitTest;

HFONT FontOf(const CWnd& control) { return reinterpret_cast<HFONT>(control.SendMessage(WM_GETFONT)); }

LOGFONTW Description(HFONT font) {
  LOGFONTW description{};
  EXPECT_NE(GetObjectW(font, sizeof description, &description), 0);
  return description;
}

// GetObjectW returns 0 for a handle that is no longer a font, so this can ask about a deleted one
// without failing the test, as Description would.
bool FontExists(HFONT font) {
  LOGFONTW description{};
  return GetObjectW(font, sizeof description, &description) != 0;
}

// A child dialog whose statics become the kit's labels and pictures.
class LabelsDialog : public CDialog {
 public:
  LabelsDialog() : CDialog(IDD_LABELS) {}
  CHeaderStrip header;
  CFontLabel first;
  CFontLabel second;
  CBoldFontLabel bold;
  CPictureStatic picture{IDP_BANNER};
  CPictureStatic bitmapPicture{IDB_QUARTERS};
  // No picture is found under this id, which gives the case of a control left without an image.
  CPictureStatic missing{999};

 protected:
  void DoDataExchange(CDataExchange* exchange) override {
    DDX_Control(exchange, IDC_HEADER, header);
    DDX_Control(exchange, IDC_LABEL, first);
    DDX_Control(exchange, IDC_LABEL2, second);
    DDX_Control(exchange, IDC_BOLD, bold);
    DDX_Control(exchange, IDC_PICTURE, picture);
    DDX_Control(exchange, IDC_BITMAP_PICTURE, bitmapPicture);
    DDX_Control(exchange, IDC_MISSING_PICTURE, missing);
  }
};

class LabelsTest : public KitTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(main_.CreateEx(0, nullptr, u"Main", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr));
  }
  void TearDown() override {
    main_.DestroyWindow();
    KitTest::TearDown();
  }
  CWnd main_;
};

TEST_F(LabelsTest, LabelsOfOneClassShareTheirFontUntilTheLastGoes) {
  HFONT shared = nullptr;
  {
    // Held by pointer so that the dialog and its labels can be destroyed while a label made later
    // is still alive.
    auto dialog = std::make_unique<LabelsDialog>();
    ASSERT_TRUE(dialog->Create(IDD_LABELS, &main_));
    shared = FontOf(dialog->first);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(FontOf(dialog->second), shared);
    EXPECT_EQ(Description(shared).lfHeight, -11);
    HFONT bold = FontOf(dialog->bold);
    EXPECT_NE(bold, shared) << "the classes do not share";
    EXPECT_EQ(Description(bold).lfWeight, FW_BOLD);
    EXPECT_EQ(FontOf(dialog->header), bold) << "the strip is a bold label";
    {
      // This label never gets a window: the object's existence is enough to keep the font. When
      // the block ends it is the last of its class to go, and the font goes with it.
      CFontLabel outliving;
      dialog->DestroyWindow();
      dialog.reset();
      EXPECT_TRUE(FontExists(shared)) << "one label of the class still lives";
    }
  }
  EXPECT_FALSE(FontExists(shared));

  CLargeFontLabel large;
  CSmallFontLabel small;
  ASSERT_TRUE(large.Create(u"Large", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &main_));
  ASSERT_TRUE(small.Create(u"Small", WS_CHILD | WS_VISIBLE, CRect(0, 20, 80, 40), &main_));
  // Created rather than subclassed: the font is given on subclassing only.
  large.SubclassWindow(large.UnsubclassWindow());
  small.SubclassWindow(small.UnsubclassWindow());
  LOGFONTW largeFont = Description(FontOf(large));
  EXPECT_EQ(largeFont.lfHeight, -16);
  EXPECT_EQ(largeFont.lfQuality, CLEARTYPE_QUALITY);
  EXPECT_EQ(Description(FontOf(small)).lfHeight, -10);
}

TEST_F(LabelsTest, PicturesTakeTheirImageSizeFromPngOrBitmapAndAMissingOneStaysPlain) {
  LabelsDialog dialog;
  dialog.picture.SetTextPos(20, 30);
  ASSERT_TRUE(dialog.Create(IDD_LABELS, &main_));
  EXPECT_TRUE(dialog.picture.IsReady());
  CRect rect;
  dialog.picture.GetClientRect(&rect);
  // The control is resized to its image, here the 200 by 60 banner, and below to the 2 by 2
  // bitmap.
  EXPECT_EQ(rect.Size(), CSize(200, 60));
  EXPECT_TRUE(dialog.bitmapPicture.IsReady());
  dialog.bitmapPicture.GetClientRect(&rect);
  EXPECT_EQ(rect.Size(), CSize(2, 2));
  EXPECT_FALSE(dialog.missing.IsReady());
  CRect before;
  dialog.missing.GetWindowRect(&before);
  EXPECT_GT(before.Width(), 2) << "left at its template size";
  dialog.DestroyWindow();
}

}  // namespace
