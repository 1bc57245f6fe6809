// The launcher skin reader: the carried skins load in both formats, damaged
// skins are refused without reading past their records, and the buttons hit,
// draw and press as the format says.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "LauncherSkin.h"
#include "RegistryKey.h"
#include "TempDevice.h"
#include "hdk/CePath.h"
#include "hdk/Text.h"
#include "win32/files.h"
#include "win32/modules.h"
#include "win32/paint.h"

namespace {

namespace fs = std::filesystem;

// The skins are copied onto the handheld: "\Fixtures" the damaged ones,
// "\Carried" the skins of the jacket disk.
std::u16string fixture(const std::string& name) { return u"\\Fixtures\\" + hdk::fromUtf8(name) + u".lsk"; }
std::u16string carried(const std::string& name) { return u"\\Carried\\" + hdk::fromUtf8(name) + u".lsk"; }

void copyFolder(const char* from, const char16_t* folder) {
  CreateDirectoryW(folder, nullptr);
  hdk::ResolvedPath resolved;
  hdk::resolveCePath(folder, resolved);
  fs::copy(from, resolved.host, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

class LauncherSkinTest : public ::testing::Test {
 protected:
  LauncherSkinTest() {
    copyFolder(SKIN_FIXTURES, u"\\Fixtures");
    copyFolder(CARRIED_SKINS, u"\\Carried");
  }
  hdk::testing::TempDevice device_;
};

TEST_F(LauncherSkinTest, DamagedSkinsAreRefused) {
  struct Case {
    const char* name;
    bool valid;  // identity and version record
  } cases[] = {
      {"identity", false},      {"version258", false},  {"noversion", false}, {"shortversion", false},
      {"shortbutton", true},    {"nobackground", true}, {"wrongtype", true},  {"brokenpng", true},
  };
  for (const Case& c : cases) {
    const std::u16string path = fixture(c.name);
    ASSERT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << c.name;
    EXPECT_EQ(IsValidLauncherSkinFile(path.c_str()), c.valid) << c.name;
    std::unique_ptr<CLauncherSkin> skin(LoadLauncherSkin(path.c_str()));
    EXPECT_EQ(skin, nullptr) << c.name;
  }
  EXPECT_EQ(LoadLauncherSkin(u"\\no such.lsk"), nullptr);
}

TEST_F(LauncherSkinTest, VersionsOfFiles) {
  const LauncherSkinVersion grey = GetLauncherSkinVersion(carried("Grey").c_str());
  EXPECT_EQ(grey.format, 256);
  EXPECT_EQ(grey.second, 256);
  EXPECT_EQ(GetLauncherSkinVersion(carried("Blue").c_str()).format, 257);
  // A loaded file without the record counts as 256; an unloadable one as 0.
  EXPECT_EQ(GetLauncherSkinVersion(fixture("noversion").c_str()).format, 256);
  EXPECT_EQ(GetLauncherSkinVersion(u"\\missing.lsk").format, 0);
}

TEST_F(LauncherSkinTest, AMissingRecordOrMaskLeavesOnlyThatButtonOut) {
  std::unique_ptr<CLauncherSkin> skin(LoadLauncherSkin(fixture("sparse").c_str()));
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->Title(), u"Damaged");
  EXPECT_EQ(skin->Button(2).number, 0);
  EXPECT_EQ(skin->Button(1).number, 1);
  EXPECT_EQ(skin->HitTest(POINT{20, 70}), 0);  // button 1 has no area
  EXPECT_EQ(skin->HitTest(POINT{20, 150}), 3);
}

TEST_F(LauncherSkinTest, TheGreySkinReadsItsButtons) {
  std::unique_ptr<CLauncherSkin> skin(LoadLauncherSkin(carried("Grey").c_str()));
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->Title(), u"Grey");
  EXPECT_EQ(skin->Button(1).caption, u"Phone");
  EXPECT_EQ(skin->Button(1).rect.left, 12);
  EXPECT_EQ(skin->Button(1).rect.right, 112);
  EXPECT_EQ(skin->Button(5).caption, u"Vevir Arurar");
  EXPECT_EQ(skin->Button(5).rect.right, skin->Button(5).rect.left);
  EXPECT_EQ(skin->Button(7).number, 0);
  EXPECT_EQ(skin->HitTest(POINT{60, 90}), 1);
  EXPECT_EQ(skin->HitTest(POINT{180, 170}), 4);
  // The rounded corner lies outside the mask's white area but inside the
  // rectangle: the rectangle decides.
  EXPECT_EQ(skin->HitTest(POINT{12, 64}), 1);
  EXPECT_EQ(skin->HitTest(POINT{120, 100}), 0);
  // The web browser is not installed: its button neither hits nor shows.
  EXPECT_TRUE(skin->Button(6).programButton);
  EXPECT_EQ(skin->Button(6).programPattern, u"iexplore.*");
  EXPECT_FALSE(skin->Button(6).enabled);
  EXPECT_EQ(skin->HitTest(POINT{120, 230}), 0);
}

TEST_F(LauncherSkinTest, AnInstalledProgramEnablesItsButton) {
  HANDLE shortcut = CreateFileW(u"\\Windows\\Start Menu\\Programs\\iexplore.lnk", GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(shortcut, INVALID_HANDLE_VALUE);
  CloseHandle(shortcut);
  std::unique_ptr<CLauncherSkin> skin(LoadLauncherSkin(carried("Blue").c_str()));
  ASSERT_NE(skin, nullptr);
  EXPECT_TRUE(skin->Button(6).enabled);
  EXPECT_EQ(skin->HitTest(POINT{120, 230}), 6);
}

TEST_F(LauncherSkinTest, LanguagesWithoutTheirOwnCaptionShowTheBaseText) {
  HMODULE library = LoadLibraryExW(carried("Grey").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(library, nullptr);
  CLauncherButton button;
  struct Case {
    int language;
    const char16_t* caption;
  } cases[] = {{0, u"Phone"}, {1, u"Phone"}, {2, u"Téléphone"}, {4, u"Teléfono"}, {5, u"Phone"}, {6, u"Phone"}};
  for (const Case& c : cases) {
    CLauncherButton one;
    ASSERT_TRUE(one.Load(library, 1, c.language));
    EXPECT_EQ(one.caption, c.caption) << c.language;
  }
  EXPECT_EQ(GetLauncherSkinTitle(library, 3), u"Grey");
  EXPECT_EQ(GetLauncherSkinTitle(nullptr, 0), u"");
  FreeLibrary(library);
}

TEST_F(LauncherSkinTest, PressedColours) {
  EXPECT_EQ(PressedColour(RGB(200, 100, 50)), RGB(100, 50, 25));
  EXPECT_EQ(PressedColour(RGB(20, 10, 30)), RGB(52, 42, 62));
  EXPECT_EQ(PressedColour(RGB(65, 0, 0)), RGB(97, 32, 32));
  EXPECT_EQ(PressedColour(RGB(66, 0, 0)), RGB(33, 0, 0));
}

TEST_F(LauncherSkinTest, DrawingAndThePressedLook) {
  std::unique_ptr<CLauncherSkin> skin(LoadLauncherSkin(carried("Grey").c_str()));
  ASSERT_NE(skin, nullptr);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP canvas = CreateCompatibleBitmap(screen, 240, 268);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, canvas);
  skin->Draw(dc);
  const COLORREF face = GetPixel(dc, 60, 70);
  const COLORREF corner = GetPixel(dc, 12, 64);  // outside the rounded mask
  const COLORREF skins = GetPixel(dc, 60, 146);

  skin->DrawPressed(dc, 1);  // computed from the mask
  EXPECT_EQ(GetPixel(dc, 60, 70), PressedColour(face));
  EXPECT_EQ(GetPixel(dc, 12, 64), corner);
  skin->DrawPressed(dc, 3);  // the skin's own pressed picture
  EXPECT_NE(GetPixel(dc, 60, 146), skins);
  EXPECT_EQ(GetPixel(dc, 60, 146), RGB(236, 196, 64));
  const COLORREF title = GetPixel(dc, 20, 40);
  skin->DrawPressed(dc, 5);  // the title never presses
  EXPECT_EQ(GetPixel(dc, 20, 40), title);

  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
}

}  // namespace
