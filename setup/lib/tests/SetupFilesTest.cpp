// The installer's file side: the safe copy (a failure never costs the old
// file), the copy table, folders, language files and shortcuts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Folders.h"
#include "HandheldFiles.h"
#include "JacketFixture.h"
#include "SetupFiles.h"
#include "TempDevice.h"
#include "Language.h"
#include "RegistryKey.h"
#include "hdk/FileFaults.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/shellapi.h"

namespace {

// True for folders as well as files, since only the attributes are asked for.
bool exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Source and destination share a name but differ in content and length, so a destination that was
// overwritten only in part cannot pass for the old file.
class SafeCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateDirectoryW(u"\\From", nullptr));
    ASSERT_TRUE(CreateDirectoryW(u"\\To", nullptr));
    // Three pieces of the copy and a bit: a fault can strike in the middle.
    newContent_ = std::string(3 * 16384 + 100, 'n');
    ASSERT_TRUE(writeFile(u"\\From\\RadioCore.dll", newContent_));
    ASSERT_TRUE(writeFile(u"\\To\\RadioCore.dll", "old library"));
  }
  // A test that stops at a failed ASSERT may leave a fault armed; clearing it here keeps it from
  // striking in the next test.
  void TearDown() override { hdk::files::clearFaults(); }

  void expectOldFileWhole() { EXPECT_EQ(content(u"\\To\\RadioCore.dll"), "old library"); }

  hdk::testing::TempDevice device_;
  std::string newContent_;
};

TEST_F(SafeCopyTest, CopiesContentAttributesAndTimes) {
  // The low half comes first, then the high half. A fixed time makes sure that a copy stamped with
  // the current time would not match.
  FILETIME written{0x12345678, 0x01C00000};
  HANDLE source = CreateFileW(u"\\From\\RadioCore.dll", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_TRUE(SetFileTime(source, &written, &written, &written));
  CloseHandle(source);
  ASSERT_TRUE(SetFileAttributesW(u"\\From\\RadioCore.dll", FILE_ATTRIBUTE_HIDDEN));

  ASSERT_TRUE(CopyFileSafely(u"\\From\\RadioCore.dll", u"\\To\\RadioCore.dll", false));
  EXPECT_EQ(content(u"\\To\\RadioCore.dll"), newContent_);
  EXPECT_TRUE(GetFileAttributesW(u"\\To\\RadioCore.dll") & FILE_ATTRIBUTE_HIDDEN);
  // The copy is written under this temporary name and then renamed, so nothing of that name may
  // remain after a success.
  EXPECT_FALSE(exists(u"\\To\\_Autosetup_.tmp"));
  // The comparison yields -1, 0 or 1 in these tests, so a 9 left standing would show that no order
  // was written.
  int order = 9;
  ASSERT_TRUE(CompareFileTimes(u"\\From\\RadioCore.dll", u"\\To\\RadioCore.dll", &order));
  EXPECT_EQ(order, 0) << "the copy carries the source's last-write time";
}

// Makes the copy fail at three successive stages. A failed write or flush leaves an unfinished
// temporary file, which is removed; when only the rename fails, the temporary file is complete and
// stays. In each case the old library must be untouched.
TEST_F(SafeCopyTest, FailuresLeaveTheOldFileWhole) {
  struct Case {
    const char* what;
    hdk::files::FaultPoint point;
    int nth;
    bool temporaryStays;
  };
  const Case cases[] = {
      {"second piece's write fails", hdk::files::FaultPoint::Write, 2, false},
      {"flush fails", hdk::files::FaultPoint::Flush, 1, false},
      {"replacing rename fails", hdk::files::FaultPoint::Rename, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes what an earlier case may have left, so the check at the end speaks for this case
    // alone.
    DeleteFileW(u"\\To\\_Autosetup_.tmp");
    hdk::files::failNth(c.point, c.nth);
    EXPECT_FALSE(CopyFileSafely(u"\\From\\RadioCore.dll", u"\\To\\RadioCore.dll", false));
    // Read before clearFaults and the file checks, whose own calls could change the last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
    hdk::files::clearFaults();
    expectOldFileWhole();
    EXPECT_EQ(exists(u"\\To\\_Autosetup_.tmp"), c.temporaryStays);
  }
}

TEST_F(SafeCopyTest, DestinationInUseOrReadOnlyStaysWhole) {
  // Share mode 0 shuts out every other open of the file while the handle lives, as a library in
  // use would.
  HANDLE inUse = CreateFileW(u"\\To\\RadioCore.dll", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(inUse, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(CopyFileSafely(u"\\From\\RadioCore.dll", u"\\To\\RadioCore.dll", false));
  EXPECT_TRUE(exists(u"\\To\\_Autosetup_.tmp")) << "the finished temporary file waits in the folder";
  // Must come before the content check: with the handle still open, the check's own open would
  // fail and yield "<missing>".
  CloseHandle(inUse);
  expectOldFileWhole();

  ASSERT_TRUE(SetFileAttributesW(u"\\To\\RadioCore.dll", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(CopyFileSafely(u"\\From\\RadioCore.dll", u"\\To\\RadioCore.dll", false));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  expectOldFileWhole();
}

TEST_F(SafeCopyTest, FailIfExistsProtectsTheDestination) {
  // A temporary file left by an earlier attempt must not matter.
  ASSERT_TRUE(writeFile(u"\\To\\_Autosetup_.tmp", "stale"));
  EXPECT_FALSE(CopyFileSafely(u"\\From\\RadioCore.dll", u"\\To\\RadioCore.dll", true));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  expectOldFileWhole();
  // With the same flag a free name is accepted, and the full comparison shows that no "stale"
  // bytes got into the new file.
  EXPECT_TRUE(CopyFileSafely(u"\\From\\RadioCore.dll", u"\\To\\New.dll", true));
  EXPECT_EQ(content(u"\\To\\New.dll"), newContent_);
}

TEST_F(SafeCopyTest, MissingSourceFails) {
  EXPECT_FALSE(CopyFileSafely(u"\\From\\Nothing.dll", u"\\To\\RadioCore.dll", false));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  expectOldFileWhole();
}

// Both files get the same high half and low halves of 100 and 200, so the source is the older one
// and gives -1, or 1 with the arguments swapped. A missing file counts as older than one that
// exists; only when both are missing does the comparison fail.
TEST_F(SafeCopyTest, FileTimeOrder) {
  auto setTime = [](const std::u16string& path, DWORD low) {
    FILETIME t{low, 0x01C00000};
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Null for the creation and access times leaves those two as they are.
    SetFileTime(h, nullptr, nullptr, &t);
    CloseHandle(h);
  };
  setTime(u"\\From\\RadioCore.dll", 100);
  setTime(u"\\To\\RadioCore.dll", 200);
  struct Case {
    const char16_t *first, *second;
    int order;
  };
  const Case cases[] = {
      {u"\\From\\RadioCore.dll", u"\\To\\RadioCore.dll", -1},
      {u"\\To\\RadioCore.dll", u"\\From\\RadioCore.dll", 1},
      {u"\\Nothing", u"\\To\\RadioCore.dll", -1},
      {u"\\To\\RadioCore.dll", u"\\Nothing", 1},
  };
  for (const auto& c : cases) {
    int order = 9;
    ASSERT_TRUE(CompareFileTimes(c.first, c.second, &order));
    EXPECT_EQ(order, c.order) << hdk::toUtf8(c.first) << " vs " << hdk::toUtf8(c.second);
  }
  int order = 9;
  EXPECT_FALSE(CompareFileTimes(u"\\Nothing", u"\\Neither", &order));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(SafeCopyTest, FolderPaths) {
  // None of the three levels is made beforehand, so the call has to create the parents too;
  // CreateDirectoryW alone makes only the last level.
  ASSERT_TRUE(CreateFolderPath(u"\\Programme\\Velmor\\Phone"));
  EXPECT_TRUE(GetFileAttributesW(u"\\Programme\\Velmor\\Phone") & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(CreateFolderPath(u"\\Programme\\Velmor\\Phone")) << "existing folders are no error";
  EXPECT_FALSE(CreateFolderPath(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The copy table against a jacket disk laid out with files of our own.
class CopyTableTest : public JacketFixture {
 protected:
  void SetUp() override {
    insertJacket();
    mountCard(u"Velmor Disk");
    // The folders come before the files, because creating a file does not create its folder. Some
    // may exist already from the fixture, which is accepted.
    for (auto folder : {u"\\Windows", u"\\Velmor Disk\\en", u"\\Velmor Disk\\Images", u"\\Velmor Disk\\Sounds"})
      ASSERT_TRUE(CreateDirectoryW(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    // Each file's content is its own name, so a test can tell which source a copy came from.
    for (auto name : {u"RadioCore.dll", u"Linkpanel.cpl", u"Aboutbox.dll", u"Halcyon Deck.exe", u"cspras.dll",
                      u"ppp.dll"})
      ASSERT_TRUE(writeFile(u"\\Velmor Disk\\" + std::u16string(name), hdk::toUtf8(name)));
    for (auto name : {u"LinkpanelcfgLang.dll", u"AutoremoveLang.dll"})
      ASSERT_TRUE(writeFile(u"\\Velmor Disk\\en\\" + std::u16string(name), hdk::toUtf8(name)));
    for (auto name : kImages) ASSERT_TRUE(writeFile(u"\\Velmor Disk\\Images\\" + std::u16string(name), "image"));
    ASSERT_TRUE(writeFile(u"\\Velmor Disk\\Sounds\\HDXPhone.wav", "ring"));
    ASSERT_TRUE(CreateProgramFolder());
  }
  static constexpr const char16_t* kImages[] = {
      u"Call.2bp",          u"Hang-up2.2bp",         u"ToolbarEndEnabled.2bp",
      u"ToolbarGainEnabled.2bp", u"ToolbarLouderEnabled.2bp", u"ToolbarRedialEnabled.2bp",
      u"ToolbarSofterEnabled.2bp", u"ToolbarSpeedDialEnabled.2bp", u"ToolbarTalkEnabled.2bp"};
};

TEST_F(CopyTableTest, EveryFileReachesItsFolder) {
  ASSERT_TRUE(CopySetupFiles());
  for (auto name : {u"RadioCore.dll", u"Linkpanel.cpl", u"LinkpanelcfgLang.dll", u"AutoremoveLang.dll",
                    u"HDXPhone.wav"})
    EXPECT_TRUE(exists(u"\\Windows\\" + std::u16string(name))) << hdk::toUtf8(name);
  for (auto name : kImages) EXPECT_TRUE(exists(u"\\Windows\\" + std::u16string(name))) << hdk::toUtf8(name);
  // The content shows that this is the program itself and not another file under its name.
  EXPECT_EQ(content(u"\\Program Files\\Velmor\\Phone\\Halcyon Deck.exe"), "Halcyon Deck.exe");
  EXPECT_TRUE(exists(u"\\Program Files\\Velmor\\Phone\\Aboutbox.dll"));
  // The simulated handheld's model is none of the maker's first four.
  EXPECT_FALSE(exists(u"\\Windows\\cspras.dll"));
  EXPECT_FALSE(exists(u"\\Windows\\ppp.dll"));
}

// One failed entry must not stop the table. The call still returns false, and the last error names
// the missing picture even though other files were copied in the same run.
TEST_F(CopyTableTest, MissingFileFailsTheTableButTheRestIsCopied) {
  ASSERT_TRUE(DeleteFileW(u"\\Velmor Disk\\Images\\Call.2bp"));
  EXPECT_FALSE(CopySetupFiles());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(exists(u"\\Windows\\HDXPhone.wav"));
  EXPECT_TRUE(exists(u"\\Windows\\Hang-up2.2bp"));
}

// The same call works both ways: with the jacket in the slot it copies the file, and with the
// jacket pulled it deletes the installed copy. The removal counts as success, so the result alone
// does not tell which of the two happened.
TEST_F(CopyTableTest, LanguageFileGoesWithTheJacket) {
  ASSERT_TRUE(CopyLanguageFile(LANGMOD_AUTOREMOVE, FOLDER_WINDOWS));
  EXPECT_TRUE(exists(u"\\Windows\\AutoremoveLang.dll"));
  slot("remove");
  EXPECT_TRUE(CopyLanguageFile(LANGMOD_AUTOREMOVE, FOLDER_WINDOWS));
  EXPECT_FALSE(exists(u"\\Windows\\AutoremoveLang.dll"));
}

TEST_F(CopyTableTest, ShortcutsPointAtTheProgramAndHelp) {
  // The folders that will hold the links are made first, since the test does not rely on the
  // device having them.
  ASSERT_TRUE(CreateFolderPath(u"\\Windows\\Help"));
  ASSERT_TRUE(CreateFolderPath(u"\\Windows\\Start Menu"));
  ASSERT_TRUE(CreateFolderPath(u"\\Windows\\StartUp"));
  ASSERT_TRUE(CreateSetupShortcuts());
  WCHAR target[MAX_PATH] = {};
  ASSERT_TRUE(SHGetShortcutTarget(u"\\Windows\\Start Menu\\Halcyon Deck.lnk", target, MAX_PATH));
  // The quotation marks are part of the stored target; the path contains spaces and would
  // otherwise fall apart into several words.
  EXPECT_EQ(std::u16string(target), u"\"\\Program Files\\Velmor\\Phone\\Halcyon Deck.exe\"");
  ASSERT_TRUE(SHGetShortcutTarget(u"\\Windows\\StartUp\\Halcyon Deck.lnk", target, MAX_PATH));
  EXPECT_EQ(std::u16string(target), u"\"\\Program Files\\Velmor\\Phone\\Halcyon Deck.exe\"");
  ASSERT_TRUE(SHGetShortcutTarget(u"\\Windows\\Help\\Halcyon Deck.lnk", target, MAX_PATH));
  // The help is not copied to the handheld: this link leads to the jacket's disk, into the folder
  // of the current language.
  EXPECT_EQ(std::u16string(target), u"\"\\Velmor Disk\\en\\Help\\hdx.htm\"");

  ASSERT_TRUE(DeleteSetupShortcuts());
  EXPECT_FALSE(exists(u"\\Windows\\Start Menu\\Halcyon Deck.lnk"));
  EXPECT_FALSE(exists(u"\\Windows\\Help\\Halcyon Deck.lnk"));
  EXPECT_TRUE(exists(u"\\Windows\\StartUp\\Halcyon Deck.lnk")) << "the StartUp shortcut stays";

  // Installed again once the handheld speaks German: the StartUp shortcut
  // left from before is made anew, naming the program's new folder.
  const DWORD german = 0x407;
  RegistryKey international(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\International", nullptr, 0, KEY_ALL_ACCESS,
                            nullptr);
  ASSERT_TRUE(international.setValue(u"LCID", &german, sizeof german, REG_DWORD));
  // The StartUp link from the first round still exists here, so success must mean that it was
  // replaced: its target changes from "\Program Files" to "\Programme".
  EXPECT_TRUE(CreateSetupShortcuts());
  ASSERT_TRUE(SHGetShortcutTarget(u"\\Windows\\StartUp\\Halcyon Deck.lnk", target, MAX_PATH));
  EXPECT_EQ(std::u16string(target), u"\"\\Programme\\Velmor\\Phone\\Halcyon Deck.exe\"");
}

}  // namespace
