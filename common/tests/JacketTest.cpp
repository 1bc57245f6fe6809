#include <memory>
#include <string>

#include "Folders.h"
#include "Jacket.h"
#include "JacketFixture.h"
#include "Language.h"
#include "win32/shellfolders.h"

namespace {

class Jacket : public JacketFixture {};

TEST_F(Jacket, PresentOnlyWhileTheSlotHoldsAReadableJacket) {
  EXPECT_FALSE(IsJacketPresent());  // empty slot
  insertJacket();
  EXPECT_TRUE(IsJacketPresent());
  slot("suspend");  // no power: the card cannot be read
  EXPECT_FALSE(IsJacketPresent());
  slot("resume");
  EXPECT_TRUE(IsJacketPresent());

  slot("foreign");
  EXPECT_FALSE(IsJacketPresent());
  slot("flat");
  EXPECT_FALSE(IsJacketPresent());
  // Unreadable attribute memory is no proof of a jacket.
  slot("unreadable");
  EXPECT_FALSE(IsJacketPresent());
  slot("jacket");
  EXPECT_TRUE(IsJacketPresent());
  slot("remove");
  EXPECT_FALSE(IsJacketPresent());

  slot("jacket");
  slot("unhost");  // no jacket reachable at all
  EXPECT_FALSE(IsJacketPresent());
}

TEST_F(Jacket, FolderIsTheFirstMountedDiskOfTheJacket) {
  mountCard(u"Storage Card");
  mountCard(u"Velmor DISK2");
  mountCard(u"Velmor Disk");
  EXPECT_EQ(std::u16string(GetJacketFolder()), u"");  // no jacket in the slot
  insertJacket();
  // Cards are listed by name, so "Velmor Disk" comes before "Velmor DISK2".
  EXPECT_EQ(std::u16string(GetJacketFolder()), u"\\Velmor Disk");
  EXPECT_EQ(std::u16string(GetJacketFolder(u"de\\Help")), u"\\Velmor Disk\\de\\Help");

  ASSERT_TRUE(RemoveDirectoryW(u"\\Velmor Disk"));
  EXPECT_EQ(std::u16string(GetJacketFolder()), u"\\Velmor DISK2");
  ASSERT_TRUE(RemoveDirectoryW(u"\\Velmor DISK2"));
  EXPECT_EQ(std::u16string(GetJacketFolder(u"x")), u"");  // the disk vanished
}

TEST_F(Jacket, FoldersAndFilesWithAndWithoutTheJacket) {
  EXPECT_EQ(std::u16string(GetFilePath(FILE_RADIOCORE)), u"\\RadioCore.dll");
  EXPECT_EQ(std::u16string(GetFolderPath(FOLDER_HELP)), u"\\en\\Help");

  mountCard(u"Velmor Disk");
  insertJacket();
  hdk::settings::setLocale(0x0407);  // German
  struct Case {
    int index;
    std::u16string path;
  } folders[] = {
      {FOLDER_WINDOWS, u"\\Windows"},
      {FOLDER_TEMP, u"\\Temp"},
      {FOLDER_NONE, u""},
      {FOLDER_START_MENU, u"\\Windows\\Start Menu"},
      {FOLDER_WINDOWS_HELP, u"\\Windows\\Help"},
      {FOLDER_JACKET, u"\\Velmor Disk"},
      {FOLDER_PROGRAM, u"\\Programme\\Velmor\\Phone"},
      {FOLDER_JACKET_MODULES, u"\\Velmor Disk"},
      {FOLDER_HELP, u"\\Velmor Disk\\de\\Help"},
      {FOLDER_STARTUP, u"\\Windows\\StartUp"},
      {10, u""},
      {-1, u""},
  };
  for (const auto& c : folders) EXPECT_EQ(std::u16string(GetFolderPath(c.index)), c.path) << c.index;

  struct FileCase {
    int index;
    std::u16string path;
  } files[] = {
      {0, u""},
      {FILE_HELP_PAGE, u"\\Velmor Disk\\de\\Help\\hdx.htm"},
      {FILE_HELP_SHORTCUT, u"\\Windows\\Help\\Halcyon Deck.lnk"},
      {FILE_MAIN_PROGRAM, u"\\Programme\\Velmor\\Phone\\Halcyon Deck.exe"},
      {FILE_RADIOCORE, u"\\Velmor Disk\\RadioCore.dll"},
      {FILE_START_MENU_SHORTCUT, u"\\Windows\\Start Menu\\Halcyon Deck.lnk"},
      {FILE_INBOX, u"\\Programme\\Velmor\\Phone\\Inbox.dat"},
      {FILE_OUTBOX, u"\\Programme\\Velmor\\Phone\\Outbox.dat"},
      {FILE_CALL_HISTORY, u"\\Programme\\Velmor\\Phone\\CallHist.dat"},
      {FILE_PREFERENCES, u"\\Programme\\Velmor\\Phone\\HDPrefs.dat"},
      {FILE_STARTUP_SHORTCUT, u"\\Windows\\StartUp\\Halcyon Deck.lnk"},
      {FILE_DEVICE_CHANGE_SHORTCUT, u"\\Windows\\StartUp\\Halcyon Deck Device Change.lnk"},
      {12, u""},
  };
  for (const auto& c : files) EXPECT_EQ(std::u16string(GetFilePath(c.index)), c.path) << c.index;

  // Each file index keeps its own buffer.
  LPCWSTR inbox = GetFilePath(FILE_INBOX);
  GetFilePath(FILE_OUTBOX);
  EXPECT_EQ(std::u16string(inbox), u"\\Programme\\Velmor\\Phone\\Inbox.dat");

  for (auto [lcid, program] : {std::pair{0x040C, u"\\Program Files\\Velmor\\Phone"},
                               std::pair{0x0410, u"\\Programmi\\Velmor\\Phone"},
                               std::pair{0x0C0A, u"\\Archivos de programa\\Velmor\\Phone"},
                               std::pair{0x0404, u"\\Program Files\\Velmor\\Phone"}}) {
    hdk::settings::setLocale(static_cast<DWORD>(lcid));
    EXPECT_EQ(std::u16string(GetFolderPath(FOLDER_PROGRAM)), program) << lcid;
  }
}

TEST_F(Jacket, SpecialFoldersFromTheShellOrTheDefault) {
  WCHAR path[MAX_PATH] = {};
  ASSERT_TRUE(GetSpecialFolderPath(CSIDL_STARTUP, path));
  EXPECT_EQ(std::u16string(path), u"\\Windows\\StartUp");
  EXPECT_FALSE(GetSpecialFolderPath(0x7777, path));
  GetSpecialFolderOr(0x7777, path, u"\\Windows\\Elsewhere");
  EXPECT_EQ(std::u16string(path), u"\\Windows\\Elsewhere");
  GetSpecialFolderOr(CSIDL_STARTMENU, path, u"\\Windows\\Elsewhere");
  EXPECT_EQ(std::u16string(path), u"\\Windows\\Start Menu");
}

TEST_F(Jacket, HelpLinkAndFileTest) {
  mountCard(u"Velmor Disk");
  insertJacket();
  std::unique_ptr<WCHAR[]> link(GetHelpLink());
  ASSERT_TRUE(link);
  EXPECT_EQ(std::u16string(link.get()), u"\\Velmor Disk\\en\\Help\\hdx.htm#Main_Contents");
  link.reset(GetHelpLink(u"Dialling"));
  EXPECT_EQ(std::u16string(link.get()), u"\\Velmor Disk\\en\\Help\\hdx.htm#Dialling");

  SetLastError(1234);
  EXPECT_FALSE(FileExists());
  EXPECT_EQ(GetLastError(), 1234u);
  ASSERT_TRUE(writeFile(u"\\Velmor Disk\\RadioCore.dll", "library"));
  SetLastError(4321);
  EXPECT_TRUE(FileExists());
  EXPECT_EQ(GetLastError(), 4321u);
  EXPECT_TRUE(FileExists(u"\\velmor disk\\radiocore.DLL"));
  EXPECT_FALSE(FileExists(u"\\Velmor Disk"));  // a folder is no file to read

  // Held open without read sharing by someone else: cannot be opened for reading.
  HANDLE exclusive = CreateFileW(u"\\Velmor Disk\\RadioCore.dll", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(FileExists());
  CloseHandle(exclusive);
}

}  // namespace
