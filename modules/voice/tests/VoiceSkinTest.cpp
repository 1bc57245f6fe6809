// The voice skin reader on the carried skins and on damaged ones: the
// carried skins load in every format and hit, draw and press their
// buttons; damaged skins are refused without reading past their records.
#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <string>
#include <vector>

#include "GoldenPicture.h"
#include "TempDevice.h"
#include "VoiceSkin.h"
#include "afx/afxwin.h"
#include "hdk/CePath.h"
#include "hdk/Text.h"
#include "win32/files.h"
#include "win32/paint.h"

namespace {

namespace fs = std::filesystem;

std::u16string fixture(const std::string& name) { return u"\\Fixtures\\" + hdk::fromUtf8(name) + u".vsk"; }
std::u16string carried(const std::string& name) { return u"\\Carried\\" + hdk::fromUtf8(name) + u".vsk"; }

void copyFolder(const char* from, const char16_t* folder) {
  CreateDirectoryW(folder, nullptr);
  hdk::ResolvedPath resolved;
  hdk::resolveCePath(folder, resolved);
  fs::copy(from, resolved.host, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// A display entry with fixed texts.
struct Texts : CDisplayEntry {
  CString line1, line2;
  CString GetText(int line, int item) const override { return item != 0 ? CString() : line == 0 ? line1 : line2; }
};

// A 240 x 268 canvas the skin paints on.
struct Canvas {
  Canvas() {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, 240, 268);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF at(int x, int y) const { return GetPixel(dc, x, y) & 0xFFFFFF; }
  // The leftmost and rightmost columns of a band that differ from `other`.
  std::pair<int, int> inkColumns(const Canvas& other, int top, int bottom) const {
    int first = -1, last = -1;
    for (int x = 0; x < 240; ++x) {
      for (int y = top; y < bottom; ++y) {
        if (at(x, y) != other.at(x, y)) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    }
    return {first, last};
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

constexpr RECT kView{0, 0, 240, 268};

class VoiceSkinTest : public ::testing::Test {
 protected:
  VoiceSkinTest() {
    copyFolder(SKIN_FIXTURES, u"\\Fixtures");
    copyFolder(CARRIED_SKINS, u"\\Carried");
    owner_.CreateEx(0, AfxRegisterWndClass(0), u"", WS_POPUP, 0, 0, 240, 268, nullptr, nullptr);
  }
  ~VoiceSkinTest() override { owner_.DestroyWindow(); }
  hdk::testing::TempDevice device_;
  CWnd owner_;
};

TEST_F(VoiceSkinTest, DamagedSkinsAreRefused) {
  for (const char* name : {"identitycase", "version255", "version259", "shortversion", "shortline", "shortbutton",
                           "outside", "nomask"}) {
    const std::u16string path = fixture(name);
    ASSERT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << name;
    CVoiceSkin skin;
    EXPECT_FALSE(skin.Load(&owner_, path.c_str())) << name;
    EXPECT_FALSE(skin.IsOpen()) << name;
    EXPECT_TRUE(skin.GetPath().IsEmpty()) << name;
    // Without a skin nothing hits and the view paints white.
    EXPECT_EQ(skin.HitTest(POINT{40, 160}), 0) << name;
    Canvas canvas;
    skin.Paint(canvas.dc, kView, 0);
    EXPECT_EQ(canvas.at(40, 160), RGB(255, 255, 255)) << name;
  }
  CVoiceSkin skin;
  EXPECT_FALSE(skin.Load(&owner_, u"\\no such.vsk"));
  // A valid skin needs a window to read its fonts on.
  EXPECT_FALSE(skin.Load(nullptr, carried("Grey").c_str()));
}

TEST_F(VoiceSkinTest, TheCarriedSkinsLoadInEachFormat) {
  struct Case {
    const char* name;
    int version;
  } cases[] = {{"Grey", 257}, {"Blue", 258}, {"Green", 257}, {"Light Blue", 256}, {"Misty", 258}};
  for (const Case& c : cases) {
    const std::u16string path = carried(c.name);
    CSkinLibrary library(path.c_str());
    EXPECT_TRUE(CVoiceSkin::IsValidSkinLibrary(library)) << c.name;
    EXPECT_EQ(CVoiceSkin::GetSkinVersion(library), c.version) << c.name;
    EXPECT_EQ(CVoiceSkin::GetSkinDisplayName(library), hdk::fromUtf8(c.name)) << c.name;

    CVoiceSkin skin;
    ASSERT_TRUE(skin.Load(&owner_, path.c_str())) << c.name;
    EXPECT_TRUE(skin.IsLoadedFrom(hdk::fromUtf8(std::string("\\CARRIED\\") + c.name + ".VSK").c_str())) << c.name;
    EXPECT_TRUE(skin.IsOtherSkin(carried(c.name == std::string("Grey") ? "Blue" : "Grey").c_str()));
    // Key 5 in its middle, the send and hang-up keys; a rounded corner of
    // key 1 (inside its rectangle, black in its mask) and the display hit
    // nothing.
    EXPECT_EQ(skin.HitTest(POINT{120, 195}), 5) << c.name;
    EXPECT_EQ(skin.HitTest(POINT{38, 93}), 14) << c.name;
    EXPECT_EQ(skin.HitTest(POINT{202, 93}), 15) << c.name;
    EXPECT_EQ(skin.HitTest(POINT{12, 152}), 0) << c.name;
    EXPECT_EQ(skin.HitTest(POINT{120, 40}), 0) << c.name;
  }
}

TEST_F(VoiceSkinTest, AButtonWithoutMaskIsNeverHitAndOverlapsGoToTheLowestWhiteMask) {
  CVoiceSkin skin;
  ASSERT_TRUE(skin.Load(&owner_, fixture("sparse").c_str()));
  EXPECT_EQ(skin.HitTest(POINT{12, 152}), 0);  // button 1: mask id 0
  // Buttons 2 (at 20, 20) and 3 (at 10, 10) share a mask with rounded
  // corners: white in both, 2 wins; black in 2's corner, 3 gets it; black in
  // 3's corner and outside 2, nothing.
  EXPECT_EQ(skin.HitTest(POINT{50, 30}), 2);
  EXPECT_EQ(skin.HitTest(POINT{21, 21}), 3);
  EXPECT_EQ(skin.HitTest(POINT{10, 10}), 0);
}

TEST_F(VoiceSkinTest, PressedButtonsShowTheirFaceOrAnInvertedShape) {
  for (const char* name : {"Grey", "Blue"}) {
    CVoiceSkin skin;
    ASSERT_TRUE(skin.Load(&owner_, carried(name).c_str()));
    Canvas released, pressed;
    skin.Paint(released.dc, kView, 0);
    skin.Paint(pressed.dc, kView, 5);
    // A point of key 5's face away from its label, and one outside it.
    const COLORREF before = released.at(92, 195), after = pressed.at(92, 195);
    EXPECT_NE(before, after) << name;
    if (std::string(name) == "Grey") {
      EXPECT_EQ(after, before ^ 0xFFFFFF) << name;
    } else {
      EXPECT_LT(GetRValue(after) + GetGValue(after) + GetBValue(after),
                GetRValue(before) + GetGValue(before) + GetBValue(before)) << name;
    }
    EXPECT_EQ(pressed.at(87, 183), released.at(87, 183)) << name;  // the key's rounded corner
    EXPECT_EQ(pressed.at(120, 148), released.at(120, 148)) << name;
  }
}

TEST_F(VoiceSkinTest, LongNumbersShrinkAndKeepTheirEndInSight) {
  CVoiceSkin skin;
  ASSERT_TRUE(skin.Load(&owner_, carried("Grey").c_str()));
  Canvas empty;
  skin.Paint(empty.dc, kView, 0);
  Texts texts;
  skin.SetDisplayEntry(&texts);
  // Line 1's box is 16 to 224, its baseline 38; line 2 below it.
  auto ink = [&](const char16_t* text) {
    texts.line1 = text;
    Canvas canvas;
    skin.Paint(canvas.dc, kView, 0);
    return canvas.inkColumns(empty, 10, 44);
  };
  const auto [shortLeft, shortRight] = ink(u"123");
  EXPECT_NEAR(shortLeft - 16, 224 - 1 - shortRight, 2) << "centred";
  const auto [fullLeft, fullRight] = ink(u"+49301234567890123");
  ASSERT_GE(fullLeft, 16);
  EXPECT_NEAR(fullLeft - 16, 224 - 1 - fullRight, 2) << "halved and centred";
  const std::u16string longer(80, u'8');
  const auto [longLeft, longRight] = ink(longer.c_str());
  EXPECT_GE(longRight, 224 - 4) << "right-aligned";
  EXPECT_LE(longRight, 224);
  // Line 2 without the ticker shows its first item as it is.
  texts.line1.Empty();
  texts.line2 = u"Net";
  Canvas line2;
  skin.Paint(line2.dc, kView, 0);
  const auto [line2Left, line2Right] = line2.inkColumns(empty, 46, 66);
  EXPECT_GT(line2Left, 16);
  EXPECT_NEAR(line2Left - 16, 224 - 1 - line2Right, 2);
  skin.SetDisplayEntry(nullptr);
}

TEST_F(VoiceSkinTest, EachCarriedSkinDrawsAsItsPicture) {
  Texts texts;
  texts.line1 = u"+49 30 555 0401";
  texts.line2 = u"Calling";
  for (const char* name : {"Grey", "Blue", "Green", "Light Blue", "Misty"}) {
    CVoiceSkin skin;
    ASSERT_TRUE(skin.Load(&owner_, carried(name).c_str())) << name;
    skin.SetDisplayEntry(&texts);
    Canvas canvas;
    // Key 8 pressed: the inverted shape or the pressed face.
    skin.Paint(canvas.dc, kView, 8);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 268; ++y) {
      for (int x = 0; x < 240; ++x) pixels.push_back(canvas.at(x, y));
    }
    // COLORREF is 0x00BBGGRR, the pictures 0x00RRGGBB.
    for (uint32_t& p : pixels) p = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    std::string file = std::string("skin-") + name + ".png";
    for (char& c : file) c = c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto result = hdk::testing::compareWithGolden(std::string(VOICE_GOLDEN_DIR) + "/" + file, 240, 268,
                                                        pixels.data(), {});
    EXPECT_TRUE(result.matches) << name << ": " << result.message;
    skin.SetDisplayEntry(nullptr);
  }
}

}  // namespace
