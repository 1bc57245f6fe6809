#include "SoftwareMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDevice.h"
#include "hdk/Device.h"

namespace diagnostic {
namespace {

using Lines = std::vector<std::u16string>;

std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The map's header as the desktop updater writes it.
const std::string kHeader = "#\r\n# Halcyon Deck Software Map\r\n#\r\n# This file is generated automatically\r\n#\r\n";

TEST(SoftwareMapLines, TakesEveryNameWhateverItsLineEnd) {
  struct Case {
    const char* what;
    std::string map;
    Lines expected;
  };
  const Case cases[] = {
      {"as written", kHeader + "[JACKET_DIR]\\A.dll\r\n[JACKET_DIR]\\B.hdm\r\n",
       {u"[JACKET_DIR]\\A.dll", u"[JACKET_DIR]\\B.hdm"}},
      {"line feeds only", "#\n[JACKET_DIR]\\A.dll\n[JACKET_DIR]\\B.hdm\n", {u"[JACKET_DIR]\\A.dll", u"[JACKET_DIR]\\B.hdm"}},
      {"last line without an end", "[JACKET_DIR]\\A.dll\r\n[JACKET_DIR]\\B.hdm", {u"[JACKET_DIR]\\A.dll", u"[JACKET_DIR]\\B.hdm"}},
      {"bare carriage returns and blank lines", "\r\r[JACKET_DIR]\\A.dll\r\r\n", {u"[JACKET_DIR]\\A.dll"}},
      {"comment not in column 0 is a name", " #x\r\n", {u" #x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(softwareMapLines(bytes(c.map)), c.expected) << c.what;

  const Lines cut = softwareMapLines(bytes(std::string(300, 'x') + "\r\n"));
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].size(), 256u);
  EXPECT_EQ(softwareMapLines(bytes("caf\xE9\r\n"))[0][3], u'\u00e9') << "one byte, one character";
}

TEST(SoftwareMapLines, NamesOnlyFilesUnderTheThreeFolders) {
  const SoftwareFolders folders{u"\\Velmor Disk", u"\\Windows", u"\\Program Files\\Velmor\\Phone"};
  struct Case {
    const char16_t* line;
    std::optional<std::u16string> path;
  };
  const Case cases[] = {
      {u"[JACKET_DIR]\\Voice.hdm", u"\\Velmor Disk\\Voice.hdm"},
      {u"  [windows_dir]\\Chanmux.dll  ", u"\\Windows\\Chanmux.dll"},
      {u"[Install_Dir]\\en\\SmsLang.dll", u"\\Program Files\\Velmor\\Phone\\en\\SmsLang.dll"},
      {u"COM1:", std::nullopt},
      {u"HDX2:", std::nullopt},
      {u"[WINDOWS_DIR]\\COM1:", std::nullopt},
      {u"[JACKET_DIR]COM1:", std::nullopt},
      {u"[JACKET_DIR]\\..\\Windows\\x.dll", std::nullopt},
      {u"[JACKET_DIR]\\", std::nullopt},
      {u"\\Windows\\x.dll", std::nullopt},
      {u"[TEMP_DIR]\\x.dll", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolveSoftwareLine(c.line, folders), c.path)
        << std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line));
  }
}

class CheckSoftwareTest : public ::testing::Test {
 protected:
  CheckSoftwareTest() {
    for (const char* folder : {"Velmor Disk", "Windows"}) std::filesystem::create_directories(root() / folder);
    std::ofstream(root() / "Velmor Disk" / "Voice.hdm") << "module";
    std::ofstream(root() / "Windows" / "Chanmux.dll") << "driver";
  }
  static std::filesystem::path root() { return hdk::objectStoreRoot(); }
  static void writeMap(const std::string& text) {
    std::ofstream(root() / "Velmor Disk" / "package.txt", std::ios::binary) << text;
  }
  static int check() {
    return CheckSoftware(u"\\Velmor Disk\\package.txt", {u"\\Velmor Disk", u"\\Windows", u"\\Program Files"});
  }
  hdk::testing::TempDevice device_;
};

TEST_F(CheckSoftwareTest, AnswersCompleteMissingOrUnreadable) {
  EXPECT_EQ(check(), kSoftwareMapUnreadable);
  writeMap(kHeader + "[JACKET_DIR]\\Voice.hdm\r\n[WINDOWS_DIR]\\Chanmux.dll\r\n");
  EXPECT_EQ(check(), kSoftwareComplete);
  writeMap(kHeader + "[JACKET_DIR]\\Voice.hdm\r\n[JACKET_DIR]\\Sms.hdm\r\n[WINDOWS_DIR]\\Chanmux.dll\r\n");
  EXPECT_EQ(check(), kSoftwareFileMissing);
}

// Maps a careless writer or a hostile one could leave: none passes as
// complete, and no device is opened for a line that names one.
TEST_F(CheckSoftwareTest, ABrokenMapIsNeverComplete) {
  for (const std::string& map : {std::string("#\n[JACKET_DIR]\\Voice.hdm\n[JACKET_DIR]\\Gone.dll\n"),
                                 kHeader + "[JACKET_DIR]\\Voice.hdm\r\n[JACKET_DIR]\\Gone.dll",
                                 kHeader + "COM1:\r\n", kHeader + "[WINDOWS_DIR]\\..\\Velmor Disk\\Voice.hdm\r\n",
                                 // A missing file named past the first mebibyte of comments.
                                 kHeader + std::string(1100 * 1024, '#') + "\r\n[JACKET_DIR]\\Gone.dll\r\n"}) {
    writeMap(map);
    EXPECT_EQ(check(), kSoftwareFileMissing) << map.substr(0, 80);
  }
}

}  // namespace
}  // namespace diagnostic
