#include "FilesFixture.h"

namespace {

class FileNames : public FilesFixture {};

TEST_F(FileNames, MoveRefusesAnExistingTargetUnlessAskedToReplace) {
  ASSERT_TRUE(writeFile(u"\\Temp\\a.txt", "a"));
  ASSERT_TRUE(writeFile(u"\\Temp\\b.txt", "b"));
  EXPECT_EQ(errorOf(MoveFileW(u"\\Temp\\a.txt", u"\\Temp\\B.TXT")), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(errorOf(MoveFileExW(u"\\Temp\\a.txt", u"\\Temp\\b.txt", 0)), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(MoveFileExW(u"\\Temp\\a.txt", u"\\temp\\B.txt", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(readFile(u"\\Temp\\b.txt"), "a");
  EXPECT_EQ(GetFileAttributesW(u"\\Temp\\a.txt"), INVALID_FILE_ATTRIBUTES);

  EXPECT_EQ(errorOf(MoveFileW(u"\\Temp\\missing", u"\\Temp\\x")), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(errorOf(MoveFileW(u"\\Temp\\b.txt", u"\\Nowhere\\x")), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(errorOf(MoveFileW(u"\\Temp\\b.txt", u"\\..\\x")), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  // Changing only the spelling renames.
  ASSERT_TRUE(MoveFileW(u"\\Temp\\b.txt", u"\\Temp\\B.TXT"));
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(u"\\Temp\\b.txt", &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  FindClose(find);
  EXPECT_EQ(std::u16string(found.cFileName), u"B.TXT");

  // Folders move too, but not into themselves.
  ASSERT_TRUE(CreateDirectoryW(u"\\Temp\\Dir", nullptr));
  EXPECT_EQ(errorOf(MoveFileW(u"\\Temp\\Dir", u"\\Temp\\Dir\\Inner")), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(MoveFileW(u"\\Temp\\Dir", u"\\My Documents\\Dir"));
}

TEST_F(FileNames, CopyKeepsTheSourceAndHonoursFailIfExists) {
  ASSERT_TRUE(writeFile(u"\\Temp\\Chanmux.dll", "driver"));
  ASSERT_TRUE(SetFileAttributesW(u"\\Temp\\Chanmux.dll", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(CopyFileW(u"\\temp\\chanmux.dll", u"\\Windows\\Chanmux.dll", TRUE));
  EXPECT_EQ(readFile(u"\\Windows\\Chanmux.dll"), "driver");
  EXPECT_EQ(GetFileAttributesW(u"\\Windows\\Chanmux.dll"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(readFile(u"\\Temp\\Chanmux.dll"), "driver");

  ASSERT_TRUE(writeFile(u"\\Temp\\Chanmux.dll", "newer"));
  EXPECT_EQ(errorOf(CopyFileW(u"\\Temp\\Chanmux.dll", u"\\Windows\\Chanmux.dll", TRUE)),
            static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(readFile(u"\\Windows\\Chanmux.dll"), "driver");
  ASSERT_TRUE(CopyFileW(u"\\Temp\\Chanmux.dll", u"\\Windows\\Chanmux.dll", FALSE));
  EXPECT_EQ(readFile(u"\\Windows\\Chanmux.dll"), "newer");

  ASSERT_TRUE(SetFileAttributesW(u"\\Windows\\Chanmux.dll", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(errorOf(CopyFileW(u"\\Temp\\Chanmux.dll", u"\\Windows\\Chanmux.dll", FALSE)),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(errorOf(CopyFileW(u"\\Temp\\missing.dll", u"\\Windows\\x.dll", FALSE)),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileNames, FoldersAndDeletion) {
  EXPECT_EQ(errorOf(CreateDirectoryW(u"\\windows", nullptr)), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(errorOf(CreateDirectoryW(u"\\Program Files\\Velmor\\Phone", nullptr)),
            static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  ASSERT_TRUE(CreateDirectoryW(u"\\Program Files\\Velmor", nullptr));
  ASSERT_TRUE(writeFile(u"\\Program Files\\Velmor\\Inbox.dat", ""));
  EXPECT_EQ(errorOf(RemoveDirectoryW(u"\\Program Files\\Velmor")), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_EQ(errorOf(RemoveDirectoryW(u"\\Program Files\\Velmor\\Inbox.dat")), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_EQ(errorOf(DeleteFileW(u"\\Program Files\\Velmor")), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(DeleteFileW(u"\\PROGRAM FILES\\VELMOR\\INBOX.DAT"));
  EXPECT_EQ(errorOf(DeleteFileW(u"\\Program Files\\Velmor\\Inbox.dat")), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(RemoveDirectoryW(u"\\program files\\velmor"));
  EXPECT_EQ(errorOf(RemoveDirectoryW(u"\\Program Files\\Velmor")), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(errorOf(RemoveDirectoryW(u"\\")), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
