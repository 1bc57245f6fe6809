#include <filesystem>
#include <fstream>
#include <iterator>

#include "RegistryFixture.h"
#include "hdk/RegistryDatabase.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RegistryDatabase : public RegistryFixture {
 protected:
  // A registry with enough in it to span many database pages, then closed so
  // that everything is in the main file.
  void fillAndClose() {
    HKEY key = createKey(u"Software\\Velmor\\Halcyon Deck\\Sms\\Templates");
    for (int i = 0; i < 200; ++i) {
      std::u16string name = u"Template";
      for (char c : std::to_string(i)) name += static_cast<char16_t>(c);
      ASSERT_EQ(set(key, name.c_str(), REG_SZ, bytesOf(std::u16string(100, u'x') + u'\0')), ERROR_SUCCESS);
    }
    RegCloseKey(key);
    hdk::registry::closeDatabase();
  }

  void expectRefusedAndUntouched(const std::string& before) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, 0, &key), ERROR_BADDB);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Fresh", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_BADDB);
    auto why = hdk::registry::openError();
    EXPECT_NE(why.find(hdk::registry::databasePath().string()), std::string::npos) << why;
    EXPECT_NE(why.find("left as it is"), std::string::npos) << why;
    EXPECT_EQ(readAll(hdk::registry::databasePath()), before);
  }
};

TEST_F(RegistryDatabase, TruncatedDatabaseIsRefusedAndKept) {
  fillAndClose();
  auto path = hdk::registry::databasePath();
  auto size = fs::file_size(path);
  ASSERT_GT(size, 8192u);
  fs::resize_file(path, size / 2);
  expectRefusedAndUntouched(readAll(path));
}

TEST_F(RegistryDatabase, DatabaseCutInsideItsHeaderIsRefusedAndKept) {
  fillAndClose();
  auto path = hdk::registry::databasePath();
  fs::resize_file(path, 10);
  expectRefusedAndUntouched(readAll(path));
}

TEST_F(RegistryDatabase, GarbageDatabaseIsRefusedAndKept) {
  fillAndClose();
  auto path = hdk::registry::databasePath();
  auto bytes = readAll(path);
  // Scribble over the page after the header page (the schema's tables).
  for (size_t i = 4096; i < 4096 + 512 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  expectRefusedAndUntouched(bytes);
}

TEST_F(RegistryDatabase, ChangesSurviveReopening) {
  HKEY key = createKey(u"LogMUX");
  const DWORD mask = 0x3F;
  ASSERT_EQ(RegSetValueExW(key, u"Mask", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mask), 4), ERROR_SUCCESS);
  hdk::registry::closeDatabase();
  // The handle died with the connection; the value did not.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  key = createKey(u"logmux");
  DWORD value = 0, size = 4;
  ASSERT_EQ(RegQueryValueExW(key, u"mask", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, mask);
  RegCloseKey(key);
}

TEST_F(RegistryDatabase, FailedWriteAtEachPointLeavesTheOldValueAndReportsIt) {
  HKEY key = createKey(u"Software\\Velmor\\Halcyon Deck\\SimToolkit");
  const auto oldValue = bytesOf(std::u16string(u"Old\0Menu\0\0", 10));
  const auto newValue = bytesOf(std::u16string(3000, u'n') + u'\0' + std::u16string(3000, u'm') + u'\0' + u'\0');
  bool sawFailure = false;
  for (int at = 1; at < 100; ++at) {
    ASSERT_EQ(set(key, u"Items", REG_MULTI_SZ, oldValue), ERROR_SUCCESS);
    hdk::registry::armWriteFault(at, hdk::registry::WriteFault::Fail);
    LONG setResult = set(key, u"Items", REG_MULTI_SZ, newValue);
    hdk::registry::armWriteFault(0, hdk::registry::WriteFault::Fail);
    LONG rc;
    auto stored = query(key, u"Items", rc);
    ASSERT_EQ(rc, ERROR_SUCCESS);
    if (setResult == ERROR_SUCCESS) {
      EXPECT_EQ(stored, newValue) << "write point " << at;
      EXPECT_TRUE(sawFailure);
      RegCloseKey(key);
      return;
    }
    sawFailure = true;
    EXPECT_EQ(setResult, ERROR_CANTWRITE);
    EXPECT_EQ(stored, oldValue) << "write point " << at;
  }
  FAIL() << "the commit never completed";
}

}  // namespace
