// The numbering of the carried release and the script made from a folder of
// deliverables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CarriedFiles.h"

namespace {

namespace fs = std::filesystem;
using kilnapp::CarriedFileFor;

TEST(CarriedFilesTest, FilesAreNumberedByTheirPlaceOnTheDisk) {
  struct Case {
    const char* relative;
    unsigned id;
    const char* installName;
    const char* alias;
  };
  const Case cases[] = {
      {"RadioCore.dll", 256, "[JACKET_DIR]\\RadioCore.dll", "[WINDOWS_DIR]\\RadioCore.dll"},
      {"Halcyon Deck.exe", 262, "[JACKET_DIR]\\Halcyon Deck.exe", "[INSTALL_DIR]\\Halcyon Deck.exe"},
      {"Launcher Skins/Light Blue.lsk", 276, "[JACKET_DIR]\\Launcher Skins\\Light Blue.lsk", ""},
      {"Voice Skins/Misty.vsk", 279, "[JACKET_DIR]\\Voice Skins\\Misty.vsk", ""},
      {"Images/ToolbarTalkEnabled.2bp", 310, "[JACKET_DIR]\\images\\ToolbarTalkEnabled.2bp", ""},
      {"Sounds/HDXPhone.wav", 293, "[JACKET_DIR]\\Sounds\\HDXPhone.wav", ""},
      {"de/DiagnosticsLang.dll", 1000, "[JACKET_DIR]\\de\\DiagnosticsLang.dll", ""},
      {"fr/ChanmuxLang.dll", 2013, "[JACKET_DIR]\\fr\\ChanmuxLang.dll", ""},
      {"es/HDXLang.dll", 3009, "[JACKET_DIR]\\es\\HDXLang.dll", ""},
      {"es/Help/hdx.htm", 2300, "[JACKET_DIR]\\es\\Help\\hdx.htm", ""},
      {"it/Help/hdx.htm", 4300, "[JACKET_DIR]\\it\\Help\\hdx.htm", ""},
      {"Flasher.exe", 133, "", ""},
      // The English set sits at the top of the deliverables, and on the disk
      // in "en", where an English handheld's installer copies it from.
      {"AutoremoveLang.dll", 5012, "[JACKET_DIR]\\en\\AutoremoveLang.dll", ""},
      {"LinkpanelcfgLang.dll", 5010, "[JACKET_DIR]\\en\\LinkpanelcfgLang.dll", ""},
      {"de/HD FirmwareLang.dll", 136, "", ""},
      {"es/HD FirmwareLang.dll", 137, "", ""},
      {"fr/HD FirmwareLang.dll", 138, "", ""},
      {"it/HD FirmwareLang.dll", 139, "", ""},
  };
  for (const auto& c : cases) {
    auto file = CarriedFileFor(c.relative);
    ASSERT_TRUE(file) << c.relative;
    EXPECT_EQ(file->id, c.id) << c.relative;
    EXPECT_EQ(file->installName, c.installName) << c.relative;
    EXPECT_EQ(file->alias, c.alias) << c.relative;
  }
  // The about box's texts are not carried in any language; the platform's
  // serial driver is not the product's, and English has no flasher texts.
  for (const char* other : {"en/AboutboxLang.dll", "hostserial.dll", "de/AboutboxLang.dll", "HD FirmwareLang.dll",
                            "en/AutoremoveLang.dll"}) {
    EXPECT_FALSE(CarriedFileFor(other)) << other;
  }
  // Of those, the build names none but a file it does not know.
  for (const char* byDesign : {"en/AboutboxLang.dll", "hostserial.dll", "de/AboutboxLang.dll", "HD FirmwareLang.dll"}) {
    EXPECT_TRUE(kilnapp::LeftOutByDesign(byDesign)) << byDesign;
  }
  for (const char* unknown : {"Unknown.dll", "de/Unknown.dll", "Chanmux.dll"}) {
    EXPECT_FALSE(kilnapp::LeftOutByDesign(unknown)) << unknown;
  }
}

TEST(CarriedFilesTest, TheScriptOfAFolder) {
  fs::path folder = fs::path(::testing::TempDir()) / "carried-deliverables";
  fs::remove_all(folder);
  for (const char* name : {"Chanmux.dll", "Flasher.dll", "de/LauncherLang.dll", "hostserial.dll"}) {
    fs::create_directories((folder / name).parent_path());
    std::ofstream(folder / name) << name;
  }
  kilnapp::FirmwareFiles firmware{folder / "p.bin", folder / "f.adi", "3.3.6"};
  auto table = kilnapp::BuildCarriedTable(folder, &firmware);
  EXPECT_EQ(table.deviceFiles, 2u);
  EXPECT_EQ(table.skipped, std::vector<std::string>{"hostserial.dll"});
  const std::string a = fs::absolute(folder).string();
  EXPECT_EQ(table.script,
            "// The files KilnApp.exe carries, made by the build from what it built.\n#pragma code_page(65001)\n"
            "132 DATA_FILE \"" + a + "/Flasher.dll\"\n"
            "134 DATA_FILE \"" + a + "/p.bin\"\n"
            "135 DATA_FILE \"" + a + "/f.adi\"\n"
            "287 DATA_FILE \"" + a + "/Chanmux.dll\"\n"
            "287 DATA_FILE_NAME BEGIN L\"[JACKET_DIR]\\\\Chanmux.dll\" END\n"
            "287 DATA_FILE_ALIAS BEGIN L\"[WINDOWS_DIR]\\\\Chanmux.dll\" END\n"
            "1002 DATA_FILE \"" + a + "/de/LauncherLang.dll\"\n"
            "1002 DATA_FILE_NAME BEGIN L\"[JACKET_DIR]\\\\de\\\\LauncherLang.dll\" END\n"
            "STRINGTABLE\nBEGIN\n  1 \"3.3.6\"\n  2 \"2\"\nEND\n");
  fs::remove_all(folder);
}

}  // namespace
