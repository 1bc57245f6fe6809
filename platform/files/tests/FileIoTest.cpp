#include <fcntl.h>

#include <filesystem>
#include <fstream>

#include "FilesFixture.h"

namespace {

// Whether every descriptor of this process open on the host file writes
// through to the storage (the open flags the kernel reports for it).
bool hostFileWritesThrough(const std::filesystem::path& host) {
  namespace fs = std::filesystem;
  int found = 0, synced = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) != host) continue;
    ++found;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string key;
    unsigned long flags = 0;
    while (info >> key) {
      if (key == "flags:") {
        info >> std::oct >> flags;
        break;
      }
    }
    if (flags & O_DSYNC) ++synced;
  }
  return found > 0 && synced == found;
}

class FileIo : public FilesFixture {};

TEST_F(FileIo, DispositionsOnMissingAndExistingFiles) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD lastError;      // after the call
    std::string content;  // of the file afterwards ("-" = no file)
  };
  const Case cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const auto& c : cases) {
    DeleteFileW(u"\\Windows\\prv.dat");
    if (c.exists) {
      ASSERT_TRUE(writeFile(u"\\Windows\\prv.dat", "old"));
    }
    SetLastError(12345);
    HANDLE h = CreateFileW(u"\\Windows\\prv.dat", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD error = GetLastError();
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << "disposition " << c.disposition << " exists " << c.exists;
    EXPECT_EQ(error, c.lastError) << "disposition " << c.disposition << " exists " << c.exists;
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    std::string content = readFile(u"\\Windows\\prv.dat");
    EXPECT_EQ(content, c.content == "-" ? "<error 2>" : c.content) << "disposition " << c.disposition;
  }
}

TEST_F(FileIo, ReadWriteSeekAndTruncate) {
  HANDLE h = CreateFileW(u"\\My Documents\\DbgLog.txt", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH | FILE_FLAG_RANDOM_ACCESS, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 10u);

  EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(h, buffer, 3, &n, nullptr));
  EXPECT_EQ(std::string(buffer, n), "456");
  // A negative move from the current position (a reader backing off).
  EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_CURRENT), 5u);
  EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 7u);
  // A short read at the end reports the bytes it got; at the end, none.
  ASSERT_TRUE(ReadFile(h, buffer, 16, &n, nullptr));
  EXPECT_EQ(n, 3u);
  ASSERT_TRUE(ReadFile(h, buffer, 16, &n, nullptr));
  EXPECT_EQ(n, 0u);
  // Before the start is refused and the position stays.
  EXPECT_EQ(SetFilePointer(h, -11, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 10u);

  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 6u);
  // 64-bit positions through the high part.
  LONG high = 0;
  EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_END), 6u);
  EXPECT_EQ(high, 0);
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_EQ(readFile(u"\\My Documents\\DbgLog.txt"), "012345");

  // A closed handle is gone.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FileIo, WriteThroughWritesAreSeenByAnotherHandleWhileTheWriterIsOpen) {
  constexpr DWORD kShared = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE writer = CreateFileW(u"\\Inbox.dat", GENERIC_READ | GENERIC_WRITE, kShared, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(hostFileWritesThrough(hdk::objectStoreRoot() / "Inbox.dat"));
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(writer, "first", 5, &n, nullptr));
  ASSERT_EQ(SetFilePointer(writer, 2, nullptr, FILE_BEGIN), 2u);
  ASSERT_TRUE(WriteFile(writer, "RS", 2, &n, nullptr));

  // A reader that asks for write-through too: the flag does not get in the
  // way of a handle that cannot write.
  HANDLE reader = CreateFileW(u"\\Inbox.dat", GENERIC_READ, kShared, nullptr, OPEN_EXISTING,
                              FILE_FLAG_WRITE_THROUGH, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  char buffer[8] = {};
  ASSERT_TRUE(ReadFile(reader, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ(std::string(buffer, n), "fiRSt");
  EXPECT_TRUE(CloseHandle(reader));
  EXPECT_TRUE(CloseHandle(writer));

  // Without the flag, writes stay in the cache until the system writes them.
  HANDLE plain = CreateFileW(u"\\Inbox.dat", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(plain, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(hostFileWritesThrough(hdk::objectStoreRoot() / "Inbox.dat"));
  EXPECT_TRUE(CloseHandle(plain));
}

TEST_F(FileIo, AccessOfTheHandleIsEnforced) {
  ASSERT_TRUE(writeFile(u"\\Temp\\a.bin", "abc"));
  HANDLE reader = CreateFileW(u"\\Temp\\a.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_EQ(errorOf(WriteFile(reader, "x", 1, &n, nullptr)), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(errorOf(SetEndOfFile(reader)), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(reader);
  HANDLE writer = CreateFileW(u"\\Temp\\a.bin", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  char c;
  EXPECT_EQ(errorOf(ReadFile(writer, &c, 1, &n, nullptr)), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(writer);
  // A folder is not opened as a file.
  EXPECT_EQ(CreateFileW(u"\\Windows", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(FileIo, AttributesAreKeptAndReadOnlyHolds) {
  ASSERT_TRUE(writeFile(u"\\NoIhv", ""));
  EXPECT_EQ(GetFileAttributesW(u"\\NoIhv"), FILE_ATTRIBUTE_ARCHIVE);
  ASSERT_TRUE(SetFileAttributesW(u"\\noihv", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(u"\\NoIhv"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);

  EXPECT_EQ(CreateFileW(u"\\NoIhv", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(errorOf(DeleteFileW(u"\\NoIhv")), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE reader = CreateFileW(u"\\NoIhv", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(reader);

  // Attributes travel with the file.
  ASSERT_TRUE(MoveFileW(u"\\NoIhv", u"\\Temp\\NoIhv.old"));
  EXPECT_EQ(GetFileAttributesW(u"\\Temp\\NoIhv.old"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(SetFileAttributesW(u"\\Temp\\NoIhv.old", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(u"\\Temp\\NoIhv.old"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFileW(u"\\Temp\\NoIhv.old"));

  // A file created hidden is hidden.
  HANDLE h = CreateFileW(u"\\Temp\\h.tmp", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(GetFileAttributesW(u"\\Temp\\h.tmp"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributesW(u"\\Temp\\missing"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(u"\\Missing\\x"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileIo, FileTimesIncludingASettableCreationTime) {
  ASSERT_TRUE(writeFile(u"\\Windows\\Chanmux.dll", "code"));
  // 2003-05-17 10:20:30 UTC and 2004-01-02 03:04:05 UTC as FILETIMEs.
  const FILETIME created{0xF1286B00u, 0x01C31C5Du};
  const FILETIME written{0x14B10080u, 0x01C3D0DDu};
  HANDLE h = CreateFileW(u"\\Windows\\Chanmux.dll", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetFileTime(h, &created, nullptr, &written));
  CloseHandle(h);

  h = CreateFileW(u"\\WINDOWS\\chanmux.dll", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  FILETIME c{}, a{}, w{};
  ASSERT_TRUE(GetFileTime(h, &c, &a, &w));
  CloseHandle(h);
  EXPECT_EQ(c.dwHighDateTime, created.dwHighDateTime);
  EXPECT_EQ(c.dwLowDateTime, created.dwLowDateTime);
  EXPECT_EQ(w.dwHighDateTime, written.dwHighDateTime);
  EXPECT_EQ(w.dwLowDateTime, written.dwLowDateTime);

  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(u"\\Windows\\chanmux.*", &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  FindClose(find);
  EXPECT_EQ(found.ftCreationTime.dwLowDateTime, created.dwLowDateTime);
  EXPECT_EQ(found.ftLastWriteTime.dwHighDateTime, written.dwHighDateTime);
  EXPECT_EQ(found.nFileSizeLow, 4u);
}

}  // namespace
