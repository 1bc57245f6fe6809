#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "FilesFixture.h"
#include "hdk/CePath.h"
#include "hdk/DeviceOpen.h"
#include "hdk/StreamObject.h"
#include "win32/shellfolders.h"

namespace {

class CePath : public FilesFixture {};

TEST_F(CePath, FreshHandheldHasTheStandardFolders) {
  // A tool may have put the jacket disk into fs/ before any program ran.
  std::filesystem::create_directories(hdk::objectStoreRoot() / "Velmor Disk");
  for (const char16_t* folder : {u"\\Windows", u"\\My Documents", u"\\Temp", u"\\Program Files",
                                 u"\\Windows\\Start Menu\\Programs", u"\\Windows\\StartUp"}) {
    EXPECT_EQ(GetFileAttributesW(folder), FILE_ATTRIBUTE_DIRECTORY) << std::string(folder, folder + 3);
  }
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_STARTMENU, FALSE));
  EXPECT_EQ(std::u16string(path), u"\\Windows\\Start Menu");
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_STARTUP, FALSE));
  EXPECT_EQ(std::u16string(path), u"\\Windows\\StartUp");
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, FALSE));
  EXPECT_EQ(std::u16string(path), u"\\My Documents");
  EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 0x7777, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // A removed folder stays removed, until asked for with create.
  ASSERT_TRUE(RemoveDirectoryW(u"\\Windows\\StartUp"));
  EXPECT_EQ(GetFileAttributesW(u"\\Windows\\StartUp"), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_STARTUP, TRUE));
  EXPECT_EQ(GetFileAttributesW(u"\\Windows\\StartUp"), FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(CePath, ComponentsMatchWithoutCaseAndKeepTheirSpelling) {
  ASSERT_TRUE(CreateDirectoryW(u"\\Program Files\\Velmor", nullptr));
  ASSERT_TRUE(CreateDirectoryW(u"\\program files\\VELMOR\\Phone", nullptr));
  ASSERT_TRUE(writeFile(u"\\PROGRAM FILES\\velmor\\phone\\HDPrefs.dat", "prefs"));

  // Stored with the spelling of their creation.
  auto root = hdk::objectStoreRoot();
  EXPECT_TRUE(std::filesystem::exists(root / "Program Files" / "Velmor" / "Phone" / "HDPrefs.dat"));
  EXPECT_EQ(readFile(u"\\program files\\velmor\\PHONE\\hdprefs.DAT"), "prefs");
  EXPECT_EQ(readFile(u"/Program Files/Velmor/Phone/HDPrefs.dat"), "prefs");
  // The handheld has no current folder: a bare path starts at the root.
  EXPECT_EQ(readFile(u"Program Files\\Velmor\\Phone\\HDPrefs.dat"), "prefs");

  // And back from the host: the stored spelling.
  hdk::ResolvedPath resolved;
  ASSERT_EQ(hdk::resolveCePath(u"\\PROGRAM FILES\\VELMOR", resolved), static_cast<DWORD>(ERROR_SUCCESS));
  std::u16string ce;
  ASSERT_TRUE(hdk::toCePath(resolved.host, ce));
  EXPECT_EQ(ce, u"\\Program Files\\Velmor");
  EXPECT_FALSE(hdk::toCePath(device_.path() / "registry.db", ce));

  // Latin-1 letters fold as well.
  ASSERT_TRUE(writeFile(u"\\Temp\\R\u00e9sum\u00e9.txt", "x"));
  EXPECT_EQ(readFile(u"\\TEMP\\R\u00c9SUM\u00c9.TXT"), "x");
}

TEST_F(CePath, ResolutionErrors) {
  struct Case {
    std::u16string path;
    DWORD error;
  };
  const Case cases[] = {
      {u"\\..\\outside.txt", ERROR_ACCESS_DENIED},
      {u"\\Windows\\..\\..\\etc\\passwd", ERROR_ACCESS_DENIED},
      {u"\\Nowhere\\file.txt", ERROR_PATH_NOT_FOUND},
      {u"\\Windows\\a<b.txt", ERROR_INVALID_NAME},
      {u"\\Windows\\a|b", ERROR_INVALID_NAME},
      {u"\\Windows\\a" + std::u16string(1, char16_t(0xD800)) + u"b", ERROR_INVALID_NAME},
      {u"\\Windows\\" + std::u16string(256, u'n'), ERROR_FILENAME_EXCED_RANGE},
      {u"\\Temp\\" + std::u16string(200, u'a') + u"\\" + std::u16string(60, u'b'), ERROR_FILENAME_EXCED_RANGE},
  };
  for (const auto& c : cases) {
    HANDLE h = CreateFileW(c.path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error) << c.path.size();
  }
  EXPECT_FALSE(std::filesystem::exists(device_.path() / "outside.txt"));

  // A ".." that stays inside is an ordinary step.
  ASSERT_TRUE(writeFile(u"\\Temp\\inside.txt", "in"));
  EXPECT_EQ(readFile(u"\\Windows\\..\\Temp\\.\\inside.txt"), "in");

  // A file in the middle of a path is not a folder.
  EXPECT_EQ(readFile(u"\\Temp\\inside.txt\\more"), "<error 3>");
}

TEST_F(CePath, LinksNeverLeadOutOfTheStore) {
  auto secret = device_.path() / "secret.txt";
  FILE* f = std::fopen(secret.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("secret", f);
  std::fclose(f);
  auto root = hdk::objectStoreRoot();
  ASSERT_EQ(GetFileAttributesW(u"\\Temp"), FILE_ATTRIBUTE_DIRECTORY);  // lays out the store
  ASSERT_EQ(symlink(secret.c_str(), (root / "Temp" / "link.txt").c_str()), 0);
  ASSERT_EQ(symlink(device_.path().c_str(), (root / "Temp" / "up").c_str()), 0);

  EXPECT_EQ(readFile(u"\\Temp\\link.txt"), "<error 5>");
  EXPECT_EQ(readFile(u"\\Temp\\up\\secret.txt"), "<error 5>");
  EXPECT_EQ(GetFileAttributesW(u"\\Temp\\LINK.TXT"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(errorOf(DeleteFileW(u"\\Temp\\link.txt")), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(_wfopen(u"\\Temp\\up\\secret.txt", u"rb"), nullptr);
  EXPECT_TRUE(std::filesystem::exists(secret));
}

TEST_F(CePath, CRuntimeOpenTakesCePaths) {
  ASSERT_TRUE(CreateDirectoryW(u"\\Temp\\Velmor DISK", nullptr));
  FILE* f = _wfopen(u"\\temp\\velmor disk\\RadioCore.dll", u"wb");
  ASSERT_NE(f, nullptr);
  std::fputs("ELF", f);
  std::fclose(f);
  f = _wfopen(u"\\TEMP\\VELMOR DISK\\radiocore.DLL", u"rb");
  ASSERT_NE(f, nullptr);
  char buffer[8] = {};
  EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 3u);
  EXPECT_STREQ(buffer, "ELF");
  std::fclose(f);
  EXPECT_EQ(_wfopen(u"\\Temp\\Velmor DISK\\missing.dll", u"rb"), nullptr);
  // An exclusive open elsewhere keeps the C runtime out.
  HANDLE exclusive = CreateFileW(u"\\Temp\\Velmor DISK\\RadioCore.dll", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(_wfopen(u"\\Temp\\Velmor DISK\\RadioCore.dll", u"rb"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(exclusive);
  EXPECT_EQ(_wfopen(u"\\Nowhere\\x.log", u"wb"), nullptr);
}

TEST_F(CePath, DeviceNamesAreNotFiles) {
  for (const char16_t* name : {u"COM1:", u"HDX2:", u"mpx1:"}) {
    EXPECT_EQ(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEV_NOT_EXIST));
  }
  // Once the device manager is there, it gets them, and the calls on the
  // handle it gives reach its stream.
  struct Echo : hdk::StreamObject {
    std::string data;
    bool read(void* buffer, DWORD size, DWORD& done) override {
      done = static_cast<DWORD>(std::min<size_t>(size, data.size()));
      std::memcpy(buffer, data.data(), done);
      data.erase(0, done);
      return true;
    }
    bool write(const void* buffer, DWORD size, DWORD& done) override {
      data.append(static_cast<const char*>(buffer), size);
      done = size;
      return true;
    }
  };
  std::u16string asked;
  hdk::setDeviceOpener([&](const std::u16string& name, DWORD, DWORD) {
    asked = name;
    return hdk::addHandle(std::make_shared<Echo>());
  });
  HANDLE port = CreateFileW(u"HDX1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  EXPECT_EQ(asked, u"HDX1:");
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(port, "AT\r", 3, &n, nullptr));
  char reply[8] = {};
  EXPECT_TRUE(ReadFile(port, reply, sizeof reply, &n, nullptr));
  EXPECT_EQ(std::string(reply, n), "AT\r");
  EXPECT_EQ(SetFilePointer(port, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_TRUE(CloseHandle(port));
  hdk::setDeviceOpener(nullptr);

  EXPECT_TRUE(hdk::isDeviceName(u"COM1:"));
  EXPECT_FALSE(hdk::isDeviceName(u"COM1"));
  EXPECT_FALSE(hdk::isDeviceName(u"\\COM1:"));
  EXPECT_FALSE(hdk::isDeviceName(u"CO1:"));
}

}  // namespace
